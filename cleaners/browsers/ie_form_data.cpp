/*
 * Counts and deletes the AutoComplete entries kept as registry subkeys below the user's Protected
 * Storage key. Scan and clear each begin with a FormDataAccess, which finds the user's SID, takes
 * the keys over with a new access list and gives them back on destruction, so it has to outlive
 * the registry calls on the tree. The scan folds subkey names into rows of the domain map; the
 * clear deletes the type key and then looks whether it is still there.
 */
#include "cleaners/browsers/ie_form_data.h"

#include <shlwapi.h>
#include <windows.h>

#include <algorithm>

#include "cleaners/browsers/domain_key.h"
#include "cleaners/browsers/dot_progress.h"
#include "framework/scoped_handle.h"
#include "services/reg_key_security.h"
#include "services/reg_key_takeover.h"

namespace {

constexpr wchar_t kProtectedStorage[] = L"Software\\Microsoft\\Protected Storage System Provider\\";
constexpr wchar_t kAutoCompleteType[] = L"e161255a-37c3-11d2-bcaa-00c04fd929db";
constexpr int kSubkeysPerPoll = 100;
constexpr DWORD kSubkeyNameLength = 513;

// Full access for the user and the local system on the user's tree, from the
// top key down to every key below the AutoComplete type key, while it lives.
class FormDataAccess {
 public:
  FormDataAccess() {
    HeapSid sid;
    // An early return leaves ready_ false, and the callers test it before they touch the tree.
    if (!GetCurrentUserSid(&sid)) return;
    user_ = SidToString(sid.get());
    if (!BuildRegKeyDacl(sid.get(), &descriptor_, &dacl_)) return;
    takeOver_.TakeKey(ProtectedStorageKey(user_));
    takeOver_.TakeKey(ProtectedStorageKey(user_) + L"\\Data");
    takeOver_.TakeTree(FormDataTypeKey(user_));
    ready_ = true;
  }
  // takeOver_ is given the address of descriptor_, so a copy could end up using another object's
  // descriptor.
  FormDataAccess(const FormDataAccess&) = delete;
  FormDataAccess& operator=(const FormDataAccess&) = delete;

  // False when the user's SID or the access list could not be had.
  bool ready() const { return ready_; }
  const std::wstring& user() const { return user_; }

 private:
  std::wstring user_;
  SECURITY_DESCRIPTOR descriptor_ = {};
  HeapAcl dacl_;
  // Last member: it puts the lists back before the new one is freed.
  RegKeyTakeOver takeOver_{HKEY_CURRENT_USER, &descriptor_};
  bool ready_ = false;
};

// Only ERROR_FILE_NOT_FOUND counts as gone. A key that refuses access still exists, so
// ERROR_ACCESS_DENIED gives false.
bool KeyIsGone(const std::wstring& key) {
  ScopedRegKey opened;
  return RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, READ_CONTROL, opened.Receive()) ==
         ERROR_FILE_NOT_FOUND;
}

// The first subkey of a name creates its row and later ones only raise the count.
void CountSubkey(const std::wstring& subkey, CDomainMap& domains) {
  std::wstring key = FormDataKeyOf(subkey);
  if (key.empty()) return;
  CDomainEntry& entry = domains[key];
  entry.name = key;
  ++entry.count;
}

}  // namespace

std::wstring ProtectedStorageKey(const std::wstring& user) { return kProtectedStorage + user; }

std::wstring FormDataTypeKey(const std::wstring& user) {
  return ProtectedStorageKey(user) + L"\\Data\\" + kAutoCompleteType;
}

// The type identifier stands twice in the path: the user's key, then Data, then the type key, then
// a key of the same name that holds the entries.
std::wstring FormDataItemKey(const std::wstring& user) {
  return FormDataTypeKey(user) + L'\\' + kAutoCompleteType;
}

// The last letter must be a small "a": "email:StringData" gives "email", while "email:StringIndex"
// gives nothing. Two or more colons, as in a web address followed by ":StringData", send the whole
// name to GetDomain. With no colon the name is kept whole.
std::wstring FormDataKeyOf(const std::wstring& subkey) {
  if (subkey.empty() || subkey.back() != L'a') return L"";
  if (std::count(subkey.begin(), subkey.end(), L':') >= 2) return GetDomain(subkey);
  return subkey.substr(0, subkey.find(L':'));
}

bool ScanIEFormData(CDomainMap& domains, CProgressReporter* reporter) {
  FormDataAccess access;
  if (!access.ready()) return true;
  ScopedRegKey items;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, FormDataItemKey(access.user()).c_str(), 0, KEY_READ,
                    items.Receive()) != ERROR_SUCCESS) {
    return true;
  }
  if (reporter) {
    if (reporter->IsCancelled()) return true;
    reporter->Report(L"", -1, -1);
  }
  DotProgress progress(reporter, kSubkeysPerPoll);
  for (DWORD index = 0;; ++index) {
    wchar_t name[kSubkeyNameLength] = L"";
    // Reset in each round, because the call replaces the buffer size with the length of the name
    // it wrote.
    DWORD length = kSubkeyNameLength;
    LSTATUS status =
        RegEnumKeyExW(items.Get(), index, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (!progress.Step()) break;
    // Any other status skips this index alone and the loop goes on.
    if (status == ERROR_SUCCESS) CountSubkey(std::wstring(name, length), domains);
  }
  return true;
}

bool ClearIEFormData(CProgressReporter* reporter) {
  FormDataAccess access;
  if (!access.ready()) return false;
  if (reporter && reporter->IsCancelled()) return false;
  const std::wstring type_key = FormDataTypeKey(access.user());
  // The return value is left aside, since a key that was never there would count as an error
  // although nothing remains. KeyIsGone gives the answer instead.
  SHDeleteKeyW(HKEY_CURRENT_USER, type_key.c_str());
  return KeyIsGone(type_key);
}
