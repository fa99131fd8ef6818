/*
 * Checks that SumStatistics adds the all, today and last figures across records and holds them at
 * the type's maximum instead of wrapping.
 */
#include "engine/statistics_totals.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

PluginStatistics Record(int32_t num, uint64_t size) {
  PluginStatistics record;
  record.AllNum = record.TodayNum = record.LastNum = num;
  record.AllSize = record.TodaySize = record.LastSize = size;
  // Set to nonzero so that the zero expected in the total shows that the failure figures are not
  // summed.
  record.FailedNum = 5;
  record.FailedSize = 5;
  return record;
}

TEST(SumStatistics, AddsEachStoredPair) {
  PluginStatistics total = SumStatistics({Record(1, 10), Record(2, 20), Record(3, 30)});
  EXPECT_EQ(total.AllNum, 6);
  EXPECT_EQ(total.TodayNum, 6);
  EXPECT_EQ(total.LastNum, 6);
  EXPECT_EQ(total.AllSize, 60u);
  EXPECT_EQ(total.TodaySize, 60u);
  EXPECT_EQ(total.LastSize, 60u);
  EXPECT_EQ(total.FailedNum, 0);
  EXPECT_EQ(SumStatistics({}).AllNum, 0);
}

TEST(SumStatistics, StopsAtTheLargestValue) {
  constexpr int32_t kMaxCount = std::numeric_limits<int32_t>::max();
  constexpr uint64_t kMaxSize = std::numeric_limits<uint64_t>::max();
  // The second record passes each maximum by one; the third shows that the sum then stays there.
  PluginStatistics total =
      SumStatistics({Record(kMaxCount - 1, kMaxSize - 1), Record(2, 2), Record(7, 7)});
  EXPECT_EQ(total.AllNum, kMaxCount);
  EXPECT_EQ(total.LastNum, kMaxCount);
  EXPECT_EQ(total.AllSize, kMaxSize);
  EXPECT_EQ(total.TodaySize, kMaxSize);
}

}  // namespace
