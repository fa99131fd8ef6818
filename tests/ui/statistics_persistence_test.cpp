/*
 * Checks how the statistics switch, the counters of each cleaner and the time of the last erase
 * are kept in the registry. The tests fill TestPlugin cleaners with sample figures, save them,
 * change the cleaners or the stored values, and load again. The switch is a value directly in the
 * test key; the time lies in its "Statistics" subkey, with one further subkey per cleaner id for
 * the counters. A fake clock supplies the current day, which decides whether the counters for
 * today survive a load.
 */
#include "ui/statistics_persistence.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "tests/support/plugin_test_owner.h"
#include "tests/support/test_plugin.h"
#include "tests/support/test_registry.h"
#include "tests/ui/expect_statistics.h"

namespace {

COleDateTime fake_now;
COleDateTime FakeNow() { return fake_now; }

// Gives each field its own value, so swapped fields show up. Seed 1 yields counts 1, 2, 3 and
// sizes 5,000,000,001, 101, 201. The first size needs more than 32 bits, so a store that cut it
// short would be noticed.
PluginStatistics Sample(int32_t seed) {
  PluginStatistics stats;
  stats.AllNum = seed;
  stats.AllSize = 5'000'000'000ull + seed;
  stats.TodayNum = seed + 1;
  stats.TodaySize = 100 + seed;
  stats.LastNum = seed + 2;
  stats.LastSize = 200 + seed;
  return stats;
}

class StatisticsPersistenceTest : public testing::Test {
 protected:
  // The evening of the day most tests use for the last erase, so their counters for today stay
  // valid unless a test moves the clock.
  void SetUp() override { fake_now = COleDateTime(2006, 1, 5, 20, 0, 0); }

  void TearDown() override {
    // The ids are kept in a list of their own, so the flags can still be deleted by name once the
    // cleaners are gone.
    cleaners_.clear();
    for (const CString& id : ids_) RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kPluginsKey, id);
  }

  // A cleaner with an id of its own; its enabled flag is removed afterwards.
  TestPlugin* AddCleaner(const std::wstring& suffix = L"") {
    // The process id and a counter that runs on across tests keep the ids apart, also between test
    // programs running at the same time.
    static std::atomic<int> counter{0};
    CString id = (L"QeStats" + std::to_wstring(GetCurrentProcessId()) + L"_" +
                  std::to_wstring(++counter) + suffix)
                     .c_str();
    ids_.push_back(id);
    cleaners_.push_back(std::make_unique<TestPlugin>(id, &owner_));
    // The vector owns the cleaner through a pointer, so the address returned stays valid when more
    // cleaners are added. It ends with TearDown.
    return cleaners_.back().get();
  }

  std::vector<CPlugin*> Cleaners() const {
    std::vector<CPlugin*> list;
    for (const auto& cleaner : cleaners_) list.push_back(cleaner.get());
    return list;
  }

  // Turns statistics on in the object directly, so a test does not depend on a stored switch.
  StatisticsPersistence Persistence() const {
    StatisticsPersistence persistence(test_key_.path().c_str(), FakeNow);
    persistence.SetEnabled(true);
    return persistence;
  }

  std::wstring StatisticsKey(const CString& id = L"") const {
    std::wstring key = test_key_.path() + L"\\Statistics";
    return id.IsEmpty() ? key : key + L"\\" + id.str();
  }

  std::wstring LastCleanupText() const {
    return ReadRegistryText(HKEY_LOCAL_MACHINE, StatisticsKey(), L"LastCleanupDT");
  }

  TestRegistryKey test_key_;
  PluginTestOwner owner_;
  std::vector<std::unique_ptr<TestPlugin>> cleaners_;
  std::vector<CString> ids_;
};

TEST_F(StatisticsPersistenceTest, SwitchIsOnOnlyForOneAndIsWrittenBack) {
  // An absent value counts as on and is written as 1. Of the stored values only 1 means on: 2
  // reads as off and stays 2 in the registry.
  const struct {
    bool present;
    DWORD stored;
    bool on;
    DWORD after;
  } cases[] = {{false, 0, true, 1}, {true, 1, true, 1}, {true, 2, false, 2}, {true, 0, false, 0}};
  for (const auto& c : cases) {
    TestRegistryKey key;
    if (c.present) {
      ASSERT_TRUE(WriteRegistryValue(HKEY_LOCAL_MACHINE, key.path(), L"StatisticsEnabled",
                                     REG_DWORD, &c.stored, sizeof(DWORD)));
    }
    StatisticsPersistence persistence(key.path().c_str(), FakeNow);
    persistence.ReadSwitch();
    EXPECT_EQ(persistence.IsEnabled(), c.on);
    DWORD type = 0;
    std::string data;
    ASSERT_TRUE(
        ReadRegistryValue(HKEY_LOCAL_MACHINE, key.path(), L"StatisticsEnabled", &type, &data));
    EXPECT_EQ(data, std::string(reinterpret_cast<const char*>(&c.after), sizeof(DWORD)));
  }
}

TEST_F(StatisticsPersistenceTest, WriteSwitchStoresOneOrZero) {
  StatisticsPersistence persistence(test_key_.path().c_str(), FakeNow);
  for (bool on : {false, true}) {
    persistence.WriteSwitch(on);
    EXPECT_EQ(persistence.IsEnabled(), on);
    // A second object has to read the switch from the registry, so this shows that it was stored
    // and not just remembered.
    StatisticsPersistence reread(test_key_.path().c_str(), FakeNow);
    reread.ReadSwitch();
    EXPECT_EQ(reread.IsEnabled(), on);
  }
}

TEST_F(StatisticsPersistenceTest, FirstRunLoadsZerosAndANeverErasedMachine) {
  TestPlugin* cleaner = AddCleaner();
  // The cleaner starts with figures, so zeros afterwards prove that loading resets a cleaner for
  // which nothing is stored.
  cleaner->SetStatistics(Sample(3));
  StatisticsPersistence persistence = Persistence();
  persistence.LoadStatistics(Cleaners());
  ExpectSameStoredPairs(cleaner->GetStatistics(), PluginStatistics());
  // The year 1000 stands for a machine that was never erased. Loading gives this time in memory
  // only and writes nothing to the registry.
  EXPECT_EQ(persistence.lastCleanup.Format(L"%Y-%m-%d %H:%M:%S"), L"1000-01-01 00:00:00");
  EXPECT_EQ(LastCleanupText(), L"(none)");
}

TEST_F(StatisticsPersistenceTest, SavedStatisticsLoadAgainOnTheSameDay) {
  TestPlugin* first = AddCleaner();
  TestPlugin* second = AddCleaner();
  PluginStatistics with_failures = Sample(1);
  // Failures are set on one cleaner to show that they are not stored; the missing "FailedNum"
  // value is checked below.
  with_failures.FailedNum = 4;
  with_failures.FailedSize = 44;
  first->SetStatistics(with_failures);
  second->SetStatistics(Sample(70));
  StatisticsPersistence saving = Persistence();
  saving.lastCleanup = COleDateTime(2006, 1, 5, 14, 7, 9);
  saving.SaveStatistics(Cleaners());

  EXPECT_EQ(LastCleanupText(), L"2006-01-05 14:07:09");
  DWORD type = 0;
  std::string data;
  ASSERT_TRUE(ReadRegistryValue(HKEY_LOCAL_MACHINE, StatisticsKey(first->GetId()), L"TodaySize",
                                &type, &data));
  EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
  EXPECT_EQ(data.size(), 8u);
  EXPECT_FALSE(ReadRegistryValue(HKEY_LOCAL_MACHINE, StatisticsKey(first->GetId()), L"FailedNum",
                                 &type, &data));

  // Both cleaners are emptied, so the figures compared below can only have come from the registry.
  first->SetStatistics(PluginStatistics());
  second->SetStatistics(PluginStatistics());
  // This cleaner has no stored subkey, as after an update that brings a new one. Its figures must
  // become zero while the other two get theirs back.
  TestPlugin* added_later = AddCleaner();
  added_later->SetStatistics(Sample(9));
  StatisticsPersistence loading = Persistence();
  loading.LoadStatistics(Cleaners());
  ExpectSameStoredPairs(first->GetStatistics(), Sample(1));
  ExpectSameStoredPairs(second->GetStatistics(), Sample(70));
  ExpectSameStoredPairs(added_later->GetStatistics(), PluginStatistics());
  EXPECT_EQ(loading.lastCleanup.Format(L"%Y-%m-%d %H:%M:%S"), L"2006-01-05 14:07:09");
}

TEST_F(StatisticsPersistenceTest, TodayCountersRollOverOnAnotherDayOnly) {
  // The whole date counts, not just the day of the month: the 5th of another month or year also
  // rolls over, and so does an earlier date. Midnight is enough, one second after 23:59:59. A time
  // that is empty, unreadable or before 1900 counts as no erase and leaves the counters for today
  // as stored.
  const struct {
    const wchar_t* last;  // "LastCleanupDT"
    COleDateTime now;
    bool zeroed;
  } cases[] = {
      {L"2006-01-05 14:07:09", COleDateTime(2006, 1, 5, 23, 59, 59), false},
      {L"2006-01-05 14:07:09", COleDateTime(2006, 1, 6, 0, 0, 0), true},
      {L"2006-01-05 14:07:09", COleDateTime(2006, 2, 5, 14, 7, 9), true},
      {L"2006-01-05 14:07:09", COleDateTime(2007, 1, 5, 14, 7, 9), true},
      {L"2006-01-05 14:07:09", COleDateTime(2005, 1, 5, 14, 7, 9), true},
      {L"", COleDateTime(2006, 1, 6, 0, 0, 0), false},  // never erased
      {L"not a date", COleDateTime(2006, 1, 6, 0, 0, 0), false},
      {L"1899-12-31 10:00:00", COleDateTime(2006, 1, 6, 0, 0, 0), false},
      {L"1900-01-01 00:00:00", COleDateTime(2006, 1, 6, 0, 0, 0), true},
  };
  TestPlugin* cleaner = AddCleaner();
  cleaner->SetStatistics(Sample(5));
  // The counters are saved once; each case then replaces only the stored time, and loading must
  // not change the counters in the registry for the cases after it.
  Persistence().SaveStatistics(Cleaners());
  for (const auto& c : cases) {
    ASSERT_TRUE(WriteRegistryText(HKEY_LOCAL_MACHINE, StatisticsKey(), L"LastCleanupDT", c.last));
    fake_now = c.now;
    cleaner->SetStatistics(PluginStatistics());
    Persistence().LoadStatistics(Cleaners());
    // Only the two fields for today are zeroed on another day; the totals and the figures of the
    // last erase stay.
    PluginStatistics expected = Sample(5);
    if (c.zeroed) {
      expected.TodayNum = 0;
      expected.TodaySize = 0;
    }
    ExpectSameStoredPairs(cleaner->GetStatistics(), expected);
    EXPECT_EQ(LastCleanupText(), c.last) << "loading leaves the stored time";
  }
}

TEST_F(StatisticsPersistenceTest, UnreadableTimeLeavesTheLastCleanupInvalid) {
  AddCleaner();
  Persistence().SaveStatistics(Cleaners());
  ASSERT_TRUE(WriteRegistryText(HKEY_LOCAL_MACHINE, StatisticsKey(), L"LastCleanupDT", L"x"));
  StatisticsPersistence persistence = Persistence();
  persistence.LoadStatistics(Cleaners());
  // The status is kept as invalid rather than replaced by a default date, so a caller can tell an
  // unreadable time from a real one.
  EXPECT_EQ(persistence.lastCleanup.GetStatus(), COleDateTime::invalid);
}

TEST_F(StatisticsPersistenceTest, SwitchedOffNothingIsLoadedOrSaved) {
  TestPlugin* cleaner = AddCleaner();
  cleaner->SetStatistics(Sample(2));
  StatisticsPersistence persistence(test_key_.path().c_str(), FakeNow);
  persistence.SetEnabled(false);
  persistence.SaveStatistics(Cleaners());
  // No time in the registry shows that the save was skipped; the load below must likewise leave
  // the figures in memory as they are, not zero them.
  EXPECT_EQ(LastCleanupText(), L"(none)");
  persistence.LoadStatistics(Cleaners());
  ExpectSameStoredPairs(cleaner->GetStatistics(), Sample(2));
}

TEST_F(StatisticsPersistenceTest, TimeIsWrittenOnlyWhenTheCountersWereSaved) {
  TestPlugin* cleaner = AddCleaner();
  StatisticsPersistence persistence = Persistence();
  persistence.lastCleanup = COleDateTime(2006, 1, 5, 14, 7, 9);
  persistence.SaveStatistics(Cleaners());
  ASSERT_EQ(LastCleanupText(), L"2006-01-05 14:07:09");

  // A key name longer than the registry allows cannot be created.
  AddCleaner(std::wstring(300, L'x'));
  cleaner->SetStatistics(Sample(8));
  persistence.lastCleanup = COleDateTime(2006, 1, 6, 9, 0, 0);
  // One cleaner's key cannot be created, so the new time is held back and the stored one stays at
  // the 5th. The time thus never claims an erase whose counters were not all saved.
  persistence.SaveStatistics(Cleaners());
  EXPECT_EQ(LastCleanupText(), L"2006-01-05 14:07:09");
}

TEST_F(StatisticsPersistenceTest, ClearingDeletesTheCountersAndKeepsTheTime) {
  TestPlugin* cleaner = AddCleaner();
  cleaner->SetStatistics(Sample(6));
  StatisticsPersistence persistence = Persistence();
  persistence.lastCleanup = COleDateTime(2006, 1, 5, 14, 7, 9);
  persistence.SaveStatistics(Cleaners());
  EXPECT_TRUE(persistence.ClearStatistics(Cleaners()));
  // Clearing works on both sides: the cleaner's figures in memory become zero, and its stored
  // values are deleted.
  ExpectSameStoredPairs(cleaner->GetStatistics(), PluginStatistics());
  DWORD type = 0;
  std::string data;
  EXPECT_FALSE(ReadRegistryValue(HKEY_LOCAL_MACHINE, StatisticsKey(cleaner->GetId()), L"AllNum",
                                 &type, &data));
  // The time of the last erase stays, stored and in memory, and loads back.
  const wchar_t kPicture[] = L"%Y-%m-%d %H:%M:%S";
  EXPECT_EQ(LastCleanupText(), L"2006-01-05 14:07:09");
  EXPECT_EQ(persistence.lastCleanup.Format(kPicture), L"2006-01-05 14:07:09");
  // Wiping the time in memory first makes sure that the one compared below was read from the
  // registry.
  persistence.lastCleanup = COleDateTime();
  persistence.LoadStatistics(Cleaners());
  EXPECT_EQ(persistence.lastCleanup.Format(kPicture), L"2006-01-05 14:07:09");
}

}  // namespace
