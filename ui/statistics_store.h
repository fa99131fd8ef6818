#pragma once

#include "engine/plugin_statistics.h"
#include "ui/registry_keys.h"
#include "ui/registry_store.h"

// Every cleaner's counters, one subkey per cleaner id: the counts as
// REG_DWORD, the byte counts as 8-byte REG_BINARY. The failed pair is not
// stored.
class CStatisticsStore : public CRegistryStore<PluginStatistics> {
 public:
  explicit CStatisticsStore(HKEY root = HKEY_LOCAL_MACHINE, const wchar_t* path = kStatisticsKey)
      : CRegistryStore(root, path) {}

  // Every subkey; false when the key does not open.
  bool Load() { return LoadKey(false); }

 protected:
  bool WriteSection(const PluginStatistics& section, HKEY key) override;
  bool ReadSection(PluginStatistics& section, HKEY key) override;
};
