#pragma once

#include <vector>

#include "engine/plugin.h"
#include "framework/cstring.h"
#include "framework/ole_date_time.h"
#include "ui/registry_keys.h"

// Moves every cleaner's counters between the registry and the cleaners, with
// the statistics switch "StatisticsEnabled" and the time of the last erase
// "LastCleanupDT". The controller owns one and delegates to it.
class StatisticsPersistence {
 public:
  using Clock = COleDateTime (*)();

  // product_key is the key below HKEY_LOCAL_MACHINE that holds the switch
  // and the "Statistics" subkey; clock gives the local time now.
  explicit StatisticsPersistence(const wchar_t* product_key = kProductKey,
                                 Clock clock = COleDateTime::GetCurrentTime);

  // enabled := "StatisticsEnabled" is exactly 1; a missing value is created
  // as 1, any stored one written back as it was.
  void ReadSwitch();
  // Stores the switch as 1 or 0 and uses it.
  void WriteSwitch(bool on);
  bool IsEnabled() const { return enabled; }
  // Changes the switch for this run only.
  void SetEnabled(bool on) { enabled = on; }

  // Both do nothing while the switch is off. Loading zeroes the today
  // counters when the last erase was on another day.
  void LoadStatistics(const std::vector<CPlugin*>& cleaners);
  void SaveStatistics(const std::vector<CPlugin*>& cleaners);
  // Deletes every cleaner's stored counters and zeroes them in the cleaners;
  // the time of the last erase stays. False when a subkey could not be
  // deleted.
  bool ClearStatistics(const std::vector<CPlugin*>& cleaners);

  COleDateTime lastCleanup;

 private:
  void WriteLastCleanup(const CString& text) const;

  CString productKey;
  CString statisticsKey;
  Clock clock;
  bool enabled = false;
};
