/*
 * Folds a list of counter records into one, saturating at each addition rather than at the end; an
 * empty list gives a record of zeros.
 */
#include "engine/statistics_totals.h"

PluginStatistics SumStatistics(const std::vector<PluginStatistics>& records) {
  PluginStatistics total;
  for (const PluginStatistics& record : records) {
    AddSaturating(total.AllNum, record.AllNum);
    AddSaturating(total.AllSize, record.AllSize);
    AddSaturating(total.TodayNum, record.TodayNum);
    AddSaturating(total.TodaySize, record.TodaySize);
    AddSaturating(total.LastNum, record.LastNum);
    AddSaturating(total.LastSize, record.LastSize);
  }
  return total;
}
