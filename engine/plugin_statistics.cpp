/*
 * Adds counters with a ceiling and adds a cleaner's last run to its totals.
 */
#include "engine/plugin_statistics.h"

#include <algorithm>
#include <limits>

void AddSaturating(int32_t& total, int32_t amount) {
  // Two 32-bit values cannot overflow 64 bits: 2147483647 + 1 is held exactly, then clamped to
  // 2147483647.
  int64_t sum = int64_t{total} + amount;
  sum = std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                            std::numeric_limits<int32_t>::max());
  total = static_cast<int32_t>(sum);
}

void AddSaturating(uint64_t& total, uint64_t amount) {
  // Compares with the room left, as the sum itself might wrap.
  total = amount > std::numeric_limits<uint64_t>::max() - total
              ? std::numeric_limits<uint64_t>::max()
              : total + amount;
}

void PluginStatistics::AddLastToTotals() {
  AddSaturating(AllNum, LastNum);
  AddSaturating(TodayNum, LastNum);
  AddSaturating(AllSize, LastSize);
  AddSaturating(TodaySize, LastSize);
}
