/*
 * Carries the cleaners' counters to and from the registry, together with the switch and the time
 * of the last erase. The switch starts off, so it must be read or set before LoadStatistics or
 * SaveStatistics has an effect. Loading gives each cleaner a record and sets lastCleanup; saving
 * gathers the records and writes lastCleanup as it stands, without asking the clock.
 */
#include "ui/statistics_persistence.h"

#include "services/reg_value.h"
#include "ui/statistics_store.h"

namespace {

constexpr wchar_t kSwitchName[] = L"StatisticsEnabled";
constexpr wchar_t kLastCleanupName[] = L"LastCleanupDT";
constexpr wchar_t kLastCleanupFormat[] = L"%Y-%m-%d %H:%M:%S";

// The date of a machine that never erased.
COleDateTime NeverErased() { return COleDateTime(1000, 1, 1, 0, 0, 0); }

bool SameDay(const COleDateTime& a, const COleDateTime& b) {
  return a.GetDay() == b.GetDay() && a.GetMonth() == b.GetMonth() && a.GetYear() == b.GetYear();
}

void ZeroToday(PluginStatistics& stats) {
  stats.TodayNum = 0;
  stats.TodaySize = 0;
}

void SetAll(const std::vector<CPlugin*>& cleaners, const PluginStatistics& stats) {
  for (CPlugin* cleaner : cleaners) cleaner->SetStatistics(stats);
}

}  // namespace

StatisticsPersistence::StatisticsPersistence(const wchar_t* product_key, Clock clock)
    : productKey(product_key),
      statisticsKey(CString(product_key) + L"\\Statistics"),
      clock(clock) {}

void StatisticsPersistence::ReadSwitch() {
  CRegDWord stored(HKEY_LOCAL_MACHINE, productKey, kSwitchName, 1);
  enabled = stored.value == 1;
}

void StatisticsPersistence::WriteSwitch(bool on) {
  enabled = on;
  CRegDWord stored(HKEY_LOCAL_MACHINE, productKey, kSwitchName, 1);
  // The assignment is the whole write here: the value object stores it when it goes out of scope.
  stored.value = on ? 1 : 0;
}

void StatisticsPersistence::LoadStatistics(const std::vector<CPlugin*>& cleaners) {
  if (!enabled) return;
  CStatisticsStore store(HKEY_LOCAL_MACHINE, statisticsKey);
  if (!store.Load()) {
    lastCleanup = NeverErased();
    SetAll(cleaners, PluginStatistics());
    return;
  }
  CString last = CRegString(HKEY_LOCAL_MACHINE, statisticsKey, kLastCleanupName, L"").GetValue();
  if (last.IsEmpty()) {
    lastCleanup = NeverErased();
  } else {
    lastCleanup.ParseDateTime(last);
  }
  // A never-erased machine (1000-01-01) and an unreadable date keep the
  // stored today counters.
  const bool new_day = lastCleanup.GetStatus() == COleDateTime::valid &&
                       lastCleanup.GetYear() >= 1900 && !SameDay(clock(), lastCleanup);
  for (CPlugin* cleaner : cleaners) {
    // A cleaner without a stored section gets a fresh record instead of keeping the counters it
    // held.
    const PluginStatistics* stored = store.Find(cleaner->GetId());
    PluginStatistics stats = stored ? *stored : PluginStatistics();
    // Calendar days count, not hours: an erase on 4 May at 23:50 loaded on 5 May at 00:10 loses
    // its today pair, while the overall and last pairs stay.
    if (new_day) ZeroToday(stats);
    cleaner->SetStatistics(stats);
  }
}

void StatisticsPersistence::SaveStatistics(const std::vector<CPlugin*>& cleaners) {
  if (!enabled) return;
  CStatisticsStore store(HKEY_LOCAL_MACHINE, statisticsKey);
  for (CPlugin* cleaner : cleaners) store[cleaner->GetId()] = cleaner->GetStatistics();
  // The time says when the stored counters were last updated.
  if (!store.Save()) return;
  // Reached only after the counters were stored. LoadStatistics parses this text again, so the
  // format must stay one that ParseDateTime reads.
  WriteLastCleanup(lastCleanup.Format(kLastCleanupFormat));
}

void StatisticsPersistence::WriteLastCleanup(const CString& text) const {
  CRegString last(HKEY_LOCAL_MACHINE, statisticsKey, kLastCleanupName, L"");
  last.type = REG_SZ;
  last.SetValue(text);
}

// Works with the switch off too, unlike loading and saving. The cleaners are zeroed even when a
// deletion fails; otherwise the next save would write the old counters back.
bool StatisticsPersistence::ClearStatistics(const std::vector<CPlugin*>& cleaners) {
  CStatisticsStore store(HKEY_LOCAL_MACHINE, statisticsKey);
  const bool deleted = store.DeleteAllSections();
  SetAll(cleaners, PluginStatistics());
  // The time of the last erase stays, in memory and in the registry.
  return deleted;
}
