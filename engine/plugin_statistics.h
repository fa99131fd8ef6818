#pragma once

#include <cstdint>

// One report to a statistics sink.
struct EraseTally {
  int32_t count = 0;
  uint64_t bytes = 0;
};

// A cleaner's counters. The first three pairs are stored under these names;
// the failed pair is collected during erases only.
struct PluginStatistics {
  int32_t AllNum = 0;
  uint64_t AllSize = 0;
  int32_t TodayNum = 0;
  uint64_t TodaySize = 0;
  int32_t LastNum = 0;
  uint64_t LastSize = 0;
  int32_t FailedNum = 0;
  uint64_t FailedSize = 0;

  void AddLastToTotals();
};

// Counters stop at their largest value instead of wrapping round.
void AddSaturating(int32_t& total, int32_t amount);
void AddSaturating(uint64_t& total, uint64_t amount);
