/*
 * Reads and replaces registry access lists and builds one that grants full access to a user and
 * the local system. The SID from GetCurrentUserSid can go into BuildRegKeyDacl, whose descriptor
 * SetRegKeySecurity can then put on a key or a tree. That descriptor points to the list without
 * copying it, so the HeapAcl must outlive each use of the descriptor.
 */
#include "services/reg_key_security.h"

#include "framework/scoped_handle.h"

namespace {

constexpr DWORD kInheritedBySubkeys = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;
constexpr DWORD kKeyNameLength = 261;
constexpr DWORD kDescriptorGuess = 512;

// ACCESS_ALLOWED_ACE already includes the first DWORD of the SID, which is taken off before the
// whole SID is added: a 12-byte SID gives 12 - 4 + 12 = 20.
DWORD AllowedAceSize(PSID sid) {
  return sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + GetLengthSid(sid);
}

}  // namespace

bool GetRegKeySecurity(HKEY root, const wchar_t* key, std::vector<BYTE>* descriptor) {
  descriptor->clear();
  ScopedRegKey opened;
  if (RegOpenKeyExW(root, key, 0, READ_CONTROL, opened.Receive()) != ERROR_SUCCESS) return false;
  return GetOpenKeySecurity(opened.Get(), descriptor);
}

bool GetOpenKeySecurity(HKEY key, std::vector<BYTE>* descriptor) {
  // Most lists fit the first guess: one call instead of asking the size first.
  descriptor->resize(kDescriptorGuess);
  DWORD size = kDescriptorGuess;
  LSTATUS status = RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor->data(), &size);
  // The failed call has stored the needed length in `size`, so the second one gets a buffer that
  // fits.
  if (status == ERROR_INSUFFICIENT_BUFFER) {
    descriptor->resize(size);
    status = RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor->data(), &size);
  }
  if (status != ERROR_SUCCESS) {
    descriptor->clear();
    return false;
  }
  descriptor->resize(size);
  return true;
}

bool SetRegKeySecurity(HKEY root, const wchar_t* key, PSECURITY_DESCRIPTOR descriptor,
                       bool recursive) {
  if (!key) return false;
  ScopedRegKey opened;
  // WRITE_DAC alone is requested because the present list may refuse reading. A handle's rights
  // are fixed when it is opened, hence the second open below.
  if (RegOpenKeyExW(root, key, 0, WRITE_DAC, opened.Receive()) != ERROR_SUCCESS ||
      RegSetKeySecurity(opened.Get(), DACL_SECURITY_INFORMATION, descriptor) != ERROR_SUCCESS) {
    return false;
  }
  if (!recursive) return true;
  // The new list is what lets the key be read now.
  DWORD subkeys = 0;
  if (RegOpenKeyExW(root, key, 0, KEY_READ, opened.Receive()) != ERROR_SUCCESS ||
      RegQueryInfoKeyW(opened.Get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr,
                       nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  for (DWORD index = 0; index < subkeys; ++index) {
    wchar_t name[kKeyNameLength] = L"";
    LSTATUS status = RegEnumKeyW(opened.Get(), index, name, kKeyNameLength);
    if (status == ERROR_NO_MORE_ITEMS) break;
    // The result is dropped, so a true return speaks for the starting key and not for the keys
    // below it.
    if (status == ERROR_SUCCESS) SetRegKeySecurity(opened.Get(), name, descriptor, true);
  }
  return true;
}

bool BuildRegKeyDacl(PSID user, SECURITY_DESCRIPTOR* descriptor, HeapAcl* dacl) {
  BYTE system_buffer[SECURITY_MAX_SID_SIZE];
  PSID system = system_buffer;
  DWORD system_size = sizeof(system_buffer);
  if (!CreateWellKnownSid(WinLocalSystemSid, nullptr, system, &system_size)) return false;
  // The list must have room for both entries up front: AddAccessAllowedAceEx does not enlarge it
  // and fails when the space runs out.
  const DWORD size = sizeof(ACL) + AllowedAceSize(user) + AllowedAceSize(system);
  dacl->reset(static_cast<ACL*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, size)));
  if (!*dacl || !InitializeAcl(dacl->get(), size, ACL_REVISION)) return false;
  for (PSID trustee : {user, system}) {
    if (!AddAccessAllowedAceEx(dacl->get(), ACL_REVISION, kInheritedBySubkeys, KEY_ALL_ACCESS,
                               trustee)) {
      return false;
    }
  }
  // TRUE says that a list is present; FALSE says that it was set explicitly and is not a default.
  return InitializeSecurityDescriptor(descriptor, SECURITY_DESCRIPTOR_REVISION) &&
         SetSecurityDescriptorDacl(descriptor, TRUE, dacl->get(), FALSE);
}

bool GetCurrentUserSid(HeapSid* sid) {
  sid->reset();
  HANDLE raw_token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw_token)) return false;
  ScopedHandle token(raw_token);
  DWORD size = 0;
  // This sizing call is expected to fail with ERROR_INSUFFICIENT_BUFFER; any other outcome gives
  // no size to work with.
  if (GetTokenInformation(token.Get(), TokenUser, nullptr, 0, &size) ||
      GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
    return false;
  }
  std::vector<BYTE> info(size);
  if (!GetTokenInformation(token.Get(), TokenUser, info.data(), size, &size)) return false;
  // This pointer leads into `info`, which goes when the function returns, so the SID is copied to
  // a block of its own.
  PSID user = reinterpret_cast<TOKEN_USER*>(info.data())->User.Sid;
  const DWORD length = GetLengthSid(user);
  HeapSid copy(HeapAlloc(GetProcessHeap(), 0, length));
  if (!copy || !CopySid(length, copy.get(), user)) return false;
  *sid = std::move(copy);
  return true;
}

std::wstring SidToString(PSID sid) {
  // Value[5] is the lowest byte of the six-byte authority: authority 5 with the one sub-authority
  // 18 gives "S-1-5-18".
  std::wstring text = L"S-1-" + std::to_wstring(GetSidIdentifierAuthority(sid)->Value[5]);
  const BYTE count = *GetSidSubAuthorityCount(sid);
  for (BYTE index = 0; index < count; ++index) {
    text += L'-';
    text += std::to_wstring(*GetSidSubAuthority(sid, index));
  }
  return text;
}
