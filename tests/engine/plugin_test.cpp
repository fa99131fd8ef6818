/*
 * Runs a plugin's scans and erases on its worker and checks the state it ends in, the notice
 * posted to the owner, the statistics and the enabled flag kept in the registry. TestPlugin takes
 * its scan and erase bodies from lambdas, so each test picks the outcome. The fixture shares one
 * owner and one cancel event among the runs of a test, and an erase needs a finished scan before
 * it.
 */
#include "engine/plugin.h"

#include <gtest/gtest.h>

#include <atomic>

#include "engine/plugin_messages.h"
#include "framework/scoped_handle.h"
#include "tests/support/plugin_test_owner.h"
#include "tests/support/test_plugin.h"
#include "tests/support/test_registry.h"

namespace {

// Each test cleaner has an id of its own, so its enabled flag under the
// program's key is the test's own value; it is removed afterwards.
class PluginTest : public testing::Test {
 protected:
  // The process id keeps ids of parallel test processes apart, and the static counter keeps them
  // apart within one process, since each test gets a new fixture. The id is remembered for
  // TearDown.
  CString NewId() {
    static std::atomic<int> counter{0};
    CString id =
        (L"QeTest" + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(++counter))
            .c_str();
    ids_.push_back(id);
    return id;
  }

  void TearDown() override {
    // The plugins are locals of the test bodies and are gone by now, so a flag written when a
    // plugin is destroyed is removed too.
    for (const CString& id : ids_) RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kPluginsKey, id);
  }

  // Returns false, leaving the value untouched, when the flag is missing or is not exactly four
  // bytes long.
  bool StoredFlag(const CString& id, DWORD* value) {
    DWORD type = 0;
    std::string data;
    if (!ReadRegistryValue(HKEY_LOCAL_MACHINE, kPluginsKey, id.str(), &type, &data) ||
        data.size() != sizeof(DWORD)) {
      return false;
    }
    memcpy(value, data.data(), sizeof(DWORD));
    return true;
  }

  PluginTestOwner::Notice Run(TestPlugin& plugin, bool erase) {
    return owner_.Run(plugin, cancel_.Get(), erase);
  }

  PluginTestOwner owner_;
  // Manual reset: once set, the event stays set for later runs until ResetEvent is called.
  ScopedHandle cancel_{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  std::vector<CString> ids_;
};

TEST_F(PluginTest, ScanAndEraseMoveTheStateAndPostTheirResults) {
  TestPlugin plugin(NewId(), &owner_);
  // A scan that ends with errors still counts as a scan: the state becomes kScanned. Only a
  // cancelled one leaves it as it was.
  plugin.scan = [](TestPlugin&) { return kResultErrors; };
  plugin.erase = [](TestPlugin& self) {
    self.Erased(3, 300);
    return kResultDoneQuiet;
  };
  EXPECT_EQ(plugin.GetState(), kNotScanned);

  PluginTestOwner::Notice scanned = Run(plugin, false);
  EXPECT_EQ(scanned.message, kScanDoneMessage);
  EXPECT_EQ(scanned.pluginId, plugin.GetId().str());
  EXPECT_EQ(scanned.result, kResultErrors);
  EXPECT_EQ(plugin.GetState(), kScanned);

  // Set by hand so that the check after the run shows the erase clearing it.
  plugin.rebootNeeded = true;
  PluginTestOwner::Notice erased = Run(plugin, true);
  EXPECT_FALSE(plugin.rebootNeeded);
  EXPECT_EQ(erased.message, kEraseDoneMessage);
  EXPECT_EQ(erased.result, kResultDoneQuiet);
  EXPECT_EQ(plugin.GetState(), kErased);
  PluginStatistics stats = plugin.GetStatistics();
  EXPECT_EQ(stats.LastNum, 3);
  EXPECT_EQ(stats.AllNum, 3);
  EXPECT_EQ(stats.TodaySize, 300u);

  // Erased already: no second erase.
  EXPECT_EQ(Run(plugin, true).result, kResultErrors);
  EXPECT_EQ(plugin.erases, 1);
  // Equal counts show that no notice was posted beyond the ones the runs waited for.
  EXPECT_EQ(owner_.posted(), owner_.received());
}

TEST_F(PluginTest, EraseOfAnUnscannedCleanerFailsWithoutErasing) {
  TestPlugin plugin(NewId(), &owner_);
  // A total of 5 set beforehand shows that the refused erase leaves the statistics alone.
  PluginStatistics before = {};
  before.AllNum = 5;
  plugin.SetStatistics(before);
  EXPECT_EQ(Run(plugin, true).result, kResultErrors);
  EXPECT_EQ(plugin.erases, 0);
  EXPECT_EQ(plugin.GetStatistics().AllNum, 5);
  EXPECT_EQ(plugin.GetState(), kNotScanned);
}

TEST_F(PluginTest, CancelledRunsKeepTheirStateAndCountWhatWasErased) {
  TestPlugin plugin(NewId(), &owner_);
  plugin.scan = [](TestPlugin& self) { return self.RunUntilCancelled(); };
  plugin.StartScan(cancel_.Get());
  // Progress proves that the scan body is running, so the event cancels a scan under way and not
  // one yet to begin.
  ASSERT_TRUE(owner_.WaitForProgress());
  SetEvent(cancel_.Get());
  PluginTestOwner::Notice notice = {};
  ASSERT_TRUE(owner_.WaitForNotice(&notice));
  EXPECT_EQ(notice.result, kResultCancelled);
  EXPECT_EQ(plugin.GetState(), kNotScanned);
  ASSERT_FALSE(owner_.progress.empty());
  EXPECT_EQ(owner_.progress.front().text, L"Scanning item");
  EXPECT_EQ(owner_.progress.front().stepCount, 2);

  // The event is still set from the first half; without the reset the next runs would start out
  // cancelled.
  ResetEvent(cancel_.Get());
  plugin.scan = nullptr;
  ASSERT_EQ(Run(plugin, false).result, kResultDone);
  // Two items are erased before the cancel, so the totals take 2 and 20 bytes although the state
  // stays kScanned.
  plugin.erase = [](TestPlugin& self) {
    self.Erased(2, 20);
    return kResultCancelled;
  };
  EXPECT_EQ(Run(plugin, true).result, kResultCancelled);
  EXPECT_EQ(plugin.GetState(), kScanned);
  EXPECT_EQ(plugin.GetStatistics().AllNum, 2);
  EXPECT_EQ(plugin.GetStatistics().TodaySize, 20u);
}

TEST_F(PluginTest, WorkerThatCannotStartReportsFailure) {
  TestPlugin plugin(NewId(), &owner_);
  // A good scan first moves the state to kScanned, so kNotScanned at the end shows that the failed
  // starts gave up the earlier result.
  ASSERT_EQ(Run(plugin, false).result, kResultDone);
  CPlugin::SetThreadStarter([](LPTHREAD_START_ROUTINE, void*) -> HANDLE { return nullptr; });
  PluginTestOwner::Notice scan = Run(plugin, false);
  PluginTestOwner::Notice erase = Run(plugin, true);
  // The starter is set for the class and not for one plugin, so it is put back before anything
  // else runs; null brings back the normal start.
  CPlugin::SetThreadStarter(nullptr);
  EXPECT_EQ(scan.message, kScanDoneMessage);
  EXPECT_EQ(scan.result, kResultErrors);
  EXPECT_EQ(erase.message, kEraseDoneMessage);
  EXPECT_EQ(erase.result, kResultErrors);
  EXPECT_EQ(plugin.GetState(), kNotScanned);
  // Only the first scan reached its body; the one whose thread did not start was not counted.
  EXPECT_EQ(plugin.scans, 1);
}

TEST_F(PluginTest, OwnerCanCancelAndWaitForARunningWorker) {
  TestPlugin plugin(NewId(), &owner_);
  plugin.scan = [](TestPlugin& self) { return self.RunUntilCancelled(); };
  plugin.StartScan(cancel_.Get());
  // The scan ends only on the cancel event, so this wait has to time out after 50 ms.
  EXPECT_FALSE(plugin.WaitForWorker(50));
  SetEvent(cancel_.Get());
  EXPECT_TRUE(plugin.WaitForWorker(10000));
}

TEST_F(PluginTest, StatisticsHideTheFailedPairAndSaturate) {
  TestPlugin plugin(NewId(), &owner_);
  plugin.AddErased({4, 400});
  // The sink books 1 item of 10 bytes as failed and another as not erased, yet GetStatistics shows
  // 0 for the failed pair, and the erased 4 and 400 stay unchanged.
  CStatsSink sink(&plugin);
  sink.AddFailed({1, 10});
  sink.AddNotErased({1, 10});
  PluginStatistics shown = plugin.GetStatistics();
  EXPECT_EQ(shown.LastNum, 4);
  EXPECT_EQ(shown.LastSize, 400u);
  EXPECT_EQ(shown.FailedNum, 0);
  EXPECT_EQ(shown.FailedSize, 0u);

  PluginStatistics full = {};
  // Both totals are one below their maximum, so adding 5 would overflow; they stop at the maximum
  // instead. The day's count starts at 0 and becomes a plain 5.
  full.AllNum = INT32_MAX - 1;
  full.AllSize = UINT64_MAX - 1;
  full.LastNum = 5;
  full.LastSize = 5;
  full.AddLastToTotals();
  EXPECT_EQ(full.AllNum, INT32_MAX);
  EXPECT_EQ(full.AllSize, UINT64_MAX);
  EXPECT_EQ(full.TodayNum, 5);

  plugin.ResetLast();
  EXPECT_EQ(plugin.GetStatistics().LastNum, 0);
}

TEST_F(PluginTest, EnabledFlagLivesInTheRegistry) {
  DWORD stored = 0;
  // The plugin is destroyed before the registry is read; a missing flag ends up stored as 1,
  // enabled.
  CString missing = NewId();
  { TestPlugin plugin(missing, &owner_); }
  ASSERT_TRUE(StoredFlag(missing, &stored));
  EXPECT_EQ(stored, 1u);

  CString off = NewId();
  CString seven = NewId();
  // Any value but 0 should read as enabled, which 7 stands for here.
  DWORD zero = 0, seven_value = 7;
  ASSERT_TRUE(WriteRegistryValue(HKEY_LOCAL_MACHINE, kPluginsKey, off.str(), REG_DWORD, &zero, 4));
  ASSERT_TRUE(
      WriteRegistryValue(HKEY_LOCAL_MACHINE, kPluginsKey, seven.str(), REG_DWORD, &seven_value, 4));
  {
    TestPlugin disabled(off, &owner_);
    EXPECT_FALSE(disabled.IsEnabled());
    TestPlugin enabled(seven, &owner_);
    EXPECT_TRUE(enabled.IsEnabled());
    ASSERT_TRUE(StoredFlag(seven, &stored));
    EXPECT_EQ(stored, 7u);
    disabled.SetEnabled(true);
    ASSERT_TRUE(StoredFlag(off, &stored));
    EXPECT_EQ(stored, 1u);
    disabled.SetEnabled(false);
  }
  // While the plugin lived the 7 was left as found; its destruction stored the flag again in its
  // plain form, 1.
  ASSERT_TRUE(StoredFlag(seven, &stored));
  EXPECT_EQ(stored, 1u);
  ASSERT_TRUE(StoredFlag(off, &stored));
  EXPECT_EQ(stored, 0u);
}

}  // namespace
