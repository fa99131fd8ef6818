#pragma once

#include <windows.h>

#include <string>

// A key of the test's own below HKLM\SOFTWARE\QuentorEraserTests, removed
// with everything under it at the end of the test.
class TestRegistryKey {
 public:
  TestRegistryKey();
  ~TestRegistryKey();
  TestRegistryKey(const TestRegistryKey&) = delete;
  TestRegistryKey& operator=(const TestRegistryKey&) = delete;

  // Path below HKEY_LOCAL_MACHINE.
  const std::wstring& path() const { return path_; }

 private:
  std::wstring path_;
};

// Direct reads and writes for checking what the code stored.
bool ReadRegistryValue(HKEY root, const std::wstring& key, const std::wstring& name, DWORD* type,
                       std::string* data);
bool WriteRegistryValue(HKEY root, const std::wstring& key, const std::wstring& name, DWORD type,
                        const void* data, DWORD size);

// REG_SZ text with its terminating NUL.
bool WriteRegistryText(HKEY root, const std::wstring& key, const std::wstring& name,
                       const std::wstring& text);
// A stored text up to its first NUL, or "(none)" when the value cannot be read.
std::wstring ReadRegistryText(HKEY root, const std::wstring& key, const std::wstring& name);
