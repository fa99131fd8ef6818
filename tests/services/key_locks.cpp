/*
 * Gives registry keys access lists written as SDDL text, reads them back, and opens locked keys
 * again so that they can be listed or deleted. LockKey makes all the changes and DaclText does all
 * the reading; the tree functions call themselves for each subkey. What a key allows depends on
 * its present list, so the order of steps matters: a key is listed before it is locked, and owned
 * before its list is replaced.
 */
#include "tests/services/key_locks.h"

#include <sddl.h>

#include <memory>

#include "framework/scoped_handle.h"

namespace {

// The system's conversions to SID and SDDL text allocate with LocalAlloc, so their results have to
// go back through LocalFree, not delete.
struct LocalFreer {
  void operator()(void* block) const { LocalFree(block); }
};

// Text the system allocated, copied and freed.
std::wstring TakeText(wchar_t* text) {
  std::unique_ptr<wchar_t, LocalFreer> owned(text);
  return owned ? std::wstring(owned.get()) : std::wstring();
}

// Collects the names before anything is done with them, so callers can change or delete subkeys
// without upsetting the index. A key that cannot be opened gives the same empty result as one
// without subkeys.
std::vector<std::wstring> SubkeyNames(HKEY root, const std::wstring& key) {
  std::vector<std::wstring> names;
  ScopedRegKey opened;
  if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, opened.Receive()) != ERROR_SUCCESS) {
    return names;
  }
  // Key names are limited to 255 characters, so the buffer has room for any of them and the loop
  // ends only when the names run out.
  wchar_t name[300];
  for (DWORD index = 0; RegEnumKeyW(opened.Get(), index, name, 300) == ERROR_SUCCESS; ++index) {
    names.emplace_back(name);
  }
  return names;
}

// The names below a key whatever its list: it is opened up for the listing
// and its list put back afterwards.
std::vector<std::wstring> SubkeyNamesOfLocked(HKEY root, const std::wstring& key) {
  std::wstring saved = DaclText(root, key);
  LockKey(root, key, L"D:(A;;KA;;;" + UserSidText() + L")");
  std::vector<std::wstring> names = SubkeyNames(root, key);
  // The marker is what DaclText returns on failure and is no SDDL text, so there is no list to put
  // back.
  if (saved != L"(unreadable)") LockKey(root, key, saved);
  return names;
}

}  // namespace

const wchar_t kSystemOnly[] = L"D:P(A;CI;KA;;;SY)";

std::wstring UserSidText() {
  HANDLE raw = nullptr;
  OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw);
  ScopedHandle token(raw);
  // Receives the TOKEN_USER and, behind it, the SID it points to; a SID takes at most 68 bytes.
  BYTE buffer[512];
  DWORD size = sizeof(buffer);
  if (!GetTokenInformation(token.Get(), TokenUser, buffer, size, &size)) return L"";
  // Stays null if the conversion fails, which TakeText turns into an empty string.
  wchar_t* text = nullptr;
  ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &text);
  return TakeText(text);
}

// The system has to be the owner as well: an owner may by default read and change a key's list
// whatever the list says, so a key still owned by the user would not be locked. 0x80000 is
// WRITE_OWNER.
std::wstring Unchangeable() { return L"O:SYD:P(A;;KA;;;SY)(A;;0x80000;;;" + UserSidText() + L")"; }

bool CreateKey(HKEY root, const std::wstring& key) {
  ScopedRegKey created;
  // A key that already exists is opened instead, which counts as success too.
  return RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                         created.Receive(), nullptr) == ERROR_SUCCESS;
}

bool LockKey(HKEY root, const std::wstring& key, const std::wstring& sddl) {
  PSECURITY_DESCRIPTOR raw = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &raw,
                                                            nullptr)) {
    return false;
  }
  std::unique_ptr<void, LocalFreer> descriptor(raw);
  // Only the rights that the text calls for are requested. A key made with Unchangeable grants the
  // user WRITE_OWNER alone, so asking for WRITE_DAC along with it would make the open fail.
  SECURITY_INFORMATION parts = 0;
  REGSAM access = 0;
  if (sddl.find(L"O:") != std::wstring::npos) {
    parts |= OWNER_SECURITY_INFORMATION;
    access |= WRITE_OWNER;
  }
  if (sddl.find(L"D:") != std::wstring::npos) {
    parts |= DACL_SECURITY_INFORMATION;
    access |= WRITE_DAC;
  }
  ScopedRegKey opened;
  return RegOpenKeyExW(root, key.c_str(), 0, access, opened.Receive()) == ERROR_SUCCESS &&
         RegSetKeySecurity(opened.Get(), parts, raw) == ERROR_SUCCESS;
}

bool LockTree(HKEY root, const std::wstring& key, const std::wstring& sddl) {
  bool locked = true;
  for (const std::wstring& name : SubkeyNames(root, key)) {
    // The call stands before the && so that the remaining subkeys are still locked after one has
    // failed.
    locked = LockTree(root, key + L'\\' + name, sddl) && locked;
  }
  // The key comes last because its new list may forbid the listing that finds the subkeys.
  return LockKey(root, key, sddl) && locked;
}

std::wstring DaclText(HKEY root, const std::wstring& key) {
  ScopedRegKey opened;
  BYTE buffer[1024];
  DWORD size = sizeof(buffer);
  wchar_t* text = nullptr;
  if (RegOpenKeyExW(root, key.c_str(), 0, READ_CONTROL, opened.Receive()) != ERROR_SUCCESS ||
      RegGetKeySecurity(opened.Get(), DACL_SECURITY_INFORMATION, buffer, &size) != ERROR_SUCCESS ||
      !ConvertSecurityDescriptorToStringSecurityDescriptorW(
          buffer, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr)) {
    return L"(unreadable)";
  }
  return TakeText(text);
}

std::vector<std::wstring> TreeDacls(HKEY root, const std::wstring& key) {
  std::vector<std::wstring> lines{key + L"=" + DaclText(root, key)};
  for (const std::wstring& name : SubkeyNamesOfLocked(root, key)) {
    for (std::wstring& line : TreeDacls(root, key + L'\\' + name)) lines.push_back(std::move(line));
  }
  return lines;
}

bool KeyExists(HKEY root, const std::wstring& key) {
  ScopedRegKey opened;
  // Only "not found" means absent; an error such as access denied shows that there is a key to be
  // denied.
  return RegOpenKeyExW(root, key.c_str(), 0, READ_CONTROL, opened.Receive()) !=
         ERROR_FILE_NOT_FOUND;
}

void RemoveLockedTree(HKEY root, const std::wstring& key) {
  // Two calls, since the right to change the list comes only with ownership. The first opens the
  // key for WRITE_OWNER alone, the second opens it anew for WRITE_DAC as its owner.
  LockKey(root, key, L"O:" + UserSidText());
  LockKey(root, key, L"D:(A;;KA;;;" + UserSidText() + L")");
  for (const std::wstring& name : SubkeyNames(root, key)) {
    RemoveLockedTree(root, key + L'\\' + name);
  }
  // By now each subkey has been opened up and removed by its own call, so no locked key below
  // should hold up this one.
  RegDeleteTreeW(root, key.c_str());
}
