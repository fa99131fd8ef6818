#pragma once

#include <map>
#include <string>

#include "ui/registry_keys.h"
#include "ui/registry_store.h"

// Option name to text: "1" means on, the empty text off.
using OptionSection = std::map<std::wstring, std::wstring>;

// The options the cleaners read ("Owerwrite", "DeleteBlListOnly"), one
// REG_SZ value each; only the empty-named section is used.
class COptionsStore : public CRegistryStore<OptionSection> {
 public:
  explicit COptionsStore(HKEY root = HKEY_LOCAL_MACHINE, const wchar_t* path = kOptionsKey)
      : CRegistryStore(root, path) {}

  // The key's own values and every subkey; false when the key does not open.
  bool Load() { return LoadKey(true); }

 protected:
  bool WriteSection(const OptionSection& section, HKEY key) override;
  bool ReadSection(OptionSection& section, HKEY key) override;
};
