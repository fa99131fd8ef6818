#pragma once

#include <windows.h>

#include <string>

// Sets a text value for the test's lifetime (or removes it when `text` is
// null) and puts back what was there before, or nothing.
class RegistryTextOverride {
 public:
  RegistryTextOverride(HKEY root, std::wstring key, std::wstring name, const wchar_t* text);
  ~RegistryTextOverride();
  RegistryTextOverride(const RegistryTextOverride&) = delete;
  RegistryTextOverride& operator=(const RegistryTextOverride&) = delete;

 private:
  HKEY root_;
  std::wstring key_;
  std::wstring name_;
  bool had_ = false;
  DWORD type_ = REG_SZ;
  std::string data_;
};
