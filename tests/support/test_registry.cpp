/*
 * Gives each test a registry path of its own and reads or writes single values directly, so that a
 * test can check stored data. The text functions build on the raw ones, which deal in bytes and
 * leave the value type to the caller.
 */
#include "tests/support/test_registry.h"

#include <atomic>

#include "framework/scoped_handle.h"

// Only chooses a path and clears what an earlier process with the same id may have left there. The
// key itself is not created here; WriteRegistryValue creates a missing key when it stores a value.
TestRegistryKey::TestRegistryKey() {
  static std::atomic<int> counter{0};
  path_ = L"SOFTWARE\\QuentorEraserTests\\" + std::to_wstring(GetCurrentProcessId()) + L"-" +
          std::to_wstring(++counter);
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, path_.c_str());
}

TestRegistryKey::~TestRegistryKey() { RegDeleteTreeW(HKEY_LOCAL_MACHINE, path_.c_str()); }

bool ReadRegistryValue(HKEY root, const std::wstring& key, const std::wstring& name, DWORD* type,
                       std::string* data) {
  ScopedRegKey opened;
  if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, opened.Receive()) != ERROR_SUCCESS) {
    return false;
  }
  DWORD size = 0;
  // The first query passes no buffer and only learns the size in bytes; the second fills the
  // string sized from it.
  if (RegQueryValueExW(opened.Get(), name.c_str(), nullptr, type, nullptr, &size) !=
      ERROR_SUCCESS) {
    return false;
  }
  data->assign(size, '\0');
  return RegQueryValueExW(opened.Get(), name.c_str(), nullptr, type,
                          reinterpret_cast<BYTE*>(data->data()), &size) == ERROR_SUCCESS;
}

bool WriteRegistryValue(HKEY root, const std::wstring& key, const std::wstring& name, DWORD type,
                        const void* data, DWORD size) {
  ScopedRegKey created;
  if (RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, created.Receive(),
                      nullptr) != ERROR_SUCCESS) {
    return false;
  }
  return RegSetValueExW(created.Get(), name.c_str(), 0, type, static_cast<const BYTE*>(data),
                        size) == ERROR_SUCCESS;
}

bool WriteRegistryText(HKEY root, const std::wstring& key, const std::wstring& name,
                       const std::wstring& text) {
  // The size is in bytes and counts the NUL: "abc" takes (3 + 1) * 2 = 8.
  return WriteRegistryValue(root, key, name, REG_SZ, text.c_str(),
                            static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

std::wstring ReadRegistryText(HKEY root, const std::wstring& key, const std::wstring& name) {
  DWORD type = 0;
  std::string data;
  if (!ReadRegistryValue(root, key, name, &type, &data)) return L"(none)";
  // The division drops an odd last byte: 7 bytes give 3 characters.
  std::wstring text(data.size() / sizeof(wchar_t), L'\0');
  if (!text.empty()) memcpy(text.data(), data.data(), text.size() * sizeof(wchar_t));
  // Without a NUL, find gives npos and substr keeps the whole text.
  return text.substr(0, text.find(L'\0'));
}
