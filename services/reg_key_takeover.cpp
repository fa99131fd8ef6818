/*
 * Puts a temporary access list on registry keys and keeps the replaced ones in `saved_`, which
 * works as an undo stack. Going down a tree, each parent is changed before its subkeys are listed,
 * since the new list may be what allows the listing. Restoring runs backwards, so subkeys are
 * reset while their parents still carry the temporary list. The descriptor is kept as a pointer
 * and must stay valid while keys are being taken.
 */
#include "services/reg_key_takeover.h"

#include "framework/scoped_handle.h"
#include "services/reg_key_security.h"

namespace {

constexpr DWORD kKeyNameLength = 261;

std::vector<std::wstring> SubkeyNames(HKEY root, const std::wstring& key) {
  std::vector<std::wstring> names;
  ScopedRegKey opened;
  if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, opened.Receive()) != ERROR_SUCCESS) {
    return names;
  }
  for (DWORD index = 0;; ++index) {
    wchar_t name[kKeyNameLength] = L"";
    DWORD length = kKeyNameLength;
    LSTATUS status =
        RegEnumKeyExW(opened.Get(), index, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status == ERROR_SUCCESS) names.emplace_back(name, length);
  }
  return names;
}

}  // namespace

RegKeyTakeOver::RegKeyTakeOver(HKEY root, PSECURITY_DESCRIPTOR access)
    : root_(root), access_(access) {}

RegKeyTakeOver::~RegKeyTakeOver() { Restore(); }

bool RegKeyTakeOver::TakeKey(const std::wstring& key) {
  // One open both reads and changes the list.
  ScopedRegKey opened;
  SavedKey saved{key, {}};
  // The tests run in order and stop at the first failure, so the list is replaced only once the
  // old one is in hand.
  if (RegOpenKeyExW(root_, key.c_str(), 0, READ_CONTROL | WRITE_DAC, opened.Receive()) !=
          ERROR_SUCCESS ||
      !GetOpenKeySecurity(opened.Get(), &saved.descriptor) || saved.descriptor.empty() ||
      RegSetKeySecurity(opened.Get(), DACL_SECURITY_INFORMATION, access_) != ERROR_SUCCESS) {
    return false;
  }
  saved_.push_back(std::move(saved));
  return true;
}

void RegKeyTakeOver::TakeTree(const std::wstring& key) {
  if (!TakeKey(key)) return;
  for (const std::wstring& name : SubkeyNames(root_, key)) TakeTree(key + L'\\' + name);
}

void RegKeyTakeOver::Restore() {
  for (auto saved = saved_.rbegin(); saved != saved_.rend(); ++saved) {
    SetRegKeySecurity(root_, saved->key.c_str(), saved->descriptor.data(), false);
  }
  // Emptied so that the destructor, after an explicit Restore, does not put the old lists back
  // again.
  saved_.clear();
}
