/*
 * Swaps one registry value for a test: the constructor saves the old type and bytes before
 * changing it, and the destructor writes them back.
 */
#include "tests/system/registry_override.h"

#include "tests/support/test_registry.h"

RegistryTextOverride::RegistryTextOverride(HKEY root, std::wstring key, std::wstring name,
                                           const wchar_t* text)
    : root_(root), key_(std::move(key)), name_(std::move(name)) {
  had_ = ReadRegistryValue(root_, key_, name_, &type_, &data_);
  if (text) {
    WriteRegistryText(root_, key_, name_, text);
  } else {
    RegDeleteKeyValueW(root_, key_.c_str(), name_.c_str());
  }
}

RegistryTextOverride::~RegistryTextOverride() {
  // Restored with its own type, which need not be text.
  if (had_) {
    WriteRegistryValue(root_, key_, name_, type_, data_.data(), static_cast<DWORD>(data_.size()));
  } else {
    RegDeleteKeyValueW(root_, key_.c_str(), name_.c_str());
  }
}
