/*
 * Checks how progress reports are spaced by an interval, how cancelling follows an event, and how
 * erased and failed sums are kept apart. A fake clock drives the interval, so no test has to wait
 * for real time.
 */
#include "engine/progress_reporter.h"

#include <gtest/gtest.h>

#include "engine/stats_sink.h"
#include "framework/scoped_handle.h"
#include "tests/support/plugin_test_owner.h"
#include "tests/support/test_plugin.h"

namespace {

// A global, because the tick source is a plain function pointer and cannot carry state.
DWORD fake_tick = 0;
DWORD FakeTick() { return fake_tick; }

class ProgressReporterTest : public testing::Test {
 protected:
  void TearDown() override { RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kPluginsKey, kId); }

  static constexpr wchar_t kId[] = L"QeTestProgress";
  PluginTestOwner owner_;
};

TEST_F(ProgressReporterTest, IntervalHoldsBackReportsUpToItsEndAcrossTheTickWrap) {
  TestPlugin plugin(kId, &owner_);
  struct Case {
    DWORD start;  // tick of the first report
  } starts[] = {{5000}, {0xFFFFFF00u}};
  for (const Case& c : starts) {
    CProgressReporter reporter(&plugin, L"Erasing ", nullptr);
    reporter.SetTickSource(&FakeTick);
    reporter.SetInterval(1000);
    fake_tick = c.start;
    EXPECT_TRUE(reporter.Report(L"a", 1, 3));
    fake_tick = c.start + 1000;  // exactly one interval later: held back
    EXPECT_FALSE(reporter.Report(L"b", 2, 3));
    fake_tick = c.start + 1001;
    EXPECT_TRUE(reporter.Report(L"c", 3, 3));
    reporter.ClearInterval();
    // Same tick as the report before, so it passes only because the interval is cleared. A null
    // text leaves just the prefix.
    EXPECT_TRUE(reporter.Report(nullptr, 0, -1));
  }
  // Three reports pass for each of the two starts; the held back ones are not posted.
  ASSERT_TRUE(owner_.WaitForProgress(6));
  ASSERT_EQ(owner_.progress.size(), 6u);
  EXPECT_EQ(owner_.progress[0].text, L"Erasing a");
  EXPECT_EQ(owner_.progress[1].text, L"Erasing c");
  EXPECT_EQ(owner_.progress[1].step, 3);
  EXPECT_EQ(owner_.progress[2].text, L"Erasing ");
  EXPECT_EQ(owner_.progress[2].stepCount, -1);
  EXPECT_EQ(owner_.progress[0].pluginId, kId);
}

TEST_F(ProgressReporterTest, NullOwnerReportsNothingAndCancelFollowsTheEvent) {
  ScopedHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  CProgressReporter reporter(nullptr, nullptr, event.Get());
  reporter.SetInterval(1000000);
  EXPECT_TRUE(reporter.Report(L"x", 1, 1));
  EXPECT_TRUE(reporter.Report(L"x", 1, 1));
  EXPECT_FALSE(reporter.IsCancelled());
  SetEvent(event.Get());
  EXPECT_TRUE(reporter.IsCancelled());
  // Asked twice because the check must not use up the event.
  EXPECT_TRUE(reporter.IsCancelled());
  EXPECT_FALSE(CProgressReporter(nullptr, nullptr, nullptr).IsCancelled());
  EXPECT_EQ(owner_.posted(), 0);
}

TEST(StatsAccumulator, AddsErasedAndFailedApart) {
  CStatsAccumulator sums;
  for (int i = 0; i < 3; ++i) sums.AddErased({1, 100});
  // Failed and not erased items share one sum: 2 + 1 items, 0 + 7 bytes.
  sums.AddFailed({2, 0});
  sums.AddNotErased({1, 7});
  EXPECT_EQ(sums.erased.count, 3);
  EXPECT_EQ(sums.erased.bytes, 300u);
  EXPECT_EQ(sums.failed.count, 3);
  EXPECT_EQ(sums.failed.bytes, 7u);
}

}  // namespace
