/*
 * Makes, inspects and removes the registry keys and values that the tests work on. Link keys and
 * names with NUL characters need special create options or functions of ntdll.dll, looked up at
 * run time; the rest uses the plain registry API. Failures come back as false or -1 and the
 * handles close themselves on every path.
 */
#include "tests/services/reg_fixtures.h"

#include <winternl.h>

#include "framework/scoped_handle.h"

namespace {

using NtSetValueKeyFn = LONG(NTAPI*)(HANDLE, UNICODE_STRING*, ULONG, ULONG, void*, ULONG);
using NtDeleteKeyFn = LONG(NTAPI*)(HANDLE);

// Gives null when ntdll.dll has no such export, so callers test the pointer before the call.
template <typename Fn>
Fn NtFunction(const char* name) {
  return reinterpret_cast<Fn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), name)));
}

}  // namespace

bool MakeLinkKey(HKEY root, const std::wstring& key, const std::wstring& target) {
  ScopedRegKey link;
  if (RegCreateKeyExW(root, key.c_str(), 0, nullptr, REG_OPTION_CREATE_LINK,
                      KEY_ALL_ACCESS | KEY_CREATE_LINK, nullptr, link.Receive(),
                      nullptr) != ERROR_SUCCESS) {
    return false;
  }
  // The target is stored without a closing NUL: the size covers the characters of the string and
  // no more.
  return RegSetValueExW(link.Get(), L"SymbolicLinkValue", 0, REG_LINK,
                        reinterpret_cast<const BYTE*>(target.data()),
                        static_cast<DWORD>(target.size() * sizeof(wchar_t))) == ERROR_SUCCESS;
}

bool DeleteLinkKey(HKEY root, const std::wstring& key) {
  ScopedRegKey link;
  // REG_OPTION_OPEN_LINK opens the link itself. Without it the open would follow the link, and the
  // deletion below would hit the target.
  if (RegOpenKeyExW(root, key.c_str(), REG_OPTION_OPEN_LINK, DELETE, link.Receive()) !=
      ERROR_SUCCESS) {
    return false;
  }
  auto delete_key = NtFunction<NtDeleteKeyFn>("NtDeleteKey");
  return delete_key && delete_key(link.Get()) == 0;
}

bool SetRawNameValue(HKEY root, const std::wstring& key, const std::wstring& name) {
  ScopedRegKey opened;
  if (RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, opened.Receive(),
                      nullptr) != ERROR_SUCCESS) {
    return false;
  }
  auto set_value = NtFunction<NtSetValueKeyFn>("NtSetValueKey");
  // A UNICODE_STRING carries its length, so a NUL inside the name is just another character;
  // RegSetValueExW would end the name there. The length is in bytes: a name of 3 characters gives
  // 6.
  UNICODE_STRING text;
  text.Buffer = const_cast<wchar_t*>(name.data());
  text.Length = static_cast<USHORT>(name.size() * sizeof(wchar_t));
  text.MaximumLength = text.Length;
  wchar_t data[] = L"x";
  return set_value && set_value(opened.Get(), &text, 0, REG_SZ, data, sizeof data) == 0;
}

// Also false for a key that exists but refuses KEY_READ. A link key is followed to its target.
bool KeyExists(HKEY root, const std::wstring& key) {
  ScopedRegKey opened;
  return RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, opened.Receive()) == ERROR_SUCCESS;
}

bool ValueExists(HKEY root, const std::wstring& key, const std::wstring& name) {
  ScopedRegKey opened;
  return RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, opened.Receive()) == ERROR_SUCCESS &&
         RegQueryValueExW(opened.Get(), name.c_str(), nullptr, nullptr, nullptr, nullptr) ==
             ERROR_SUCCESS;
}

// An empty key gives 0, so a test can tell it from a key that is gone, which gives -1.
int ValueCount(HKEY root, const std::wstring& key) {
  ScopedRegKey opened;
  DWORD count = 0;
  if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, opened.Receive()) != ERROR_SUCCESS ||
      RegQueryInfoKeyW(opened.Get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count,
                       nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
    return -1;
  }
  return static_cast<int>(count);
}

// An empty name sets the key's default value. The data is "x" with its NUL, 4 bytes.
bool SetText(HKEY root, const std::wstring& key, const std::wstring& name) {
  ScopedRegKey opened;
  wchar_t data[] = L"x";
  return RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                         opened.Receive(), nullptr) == ERROR_SUCCESS &&
         RegSetValueExW(opened.Get(), name.c_str(), 0, REG_SZ, reinterpret_cast<BYTE*>(data),
                        sizeof data) == ERROR_SUCCESS;
}
