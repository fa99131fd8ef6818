/*
 * Records the tallies passed to a stats sink in public vectors, in call order, so that a test can
 * look at single calls as well as at sums.
 */
#pragma once

#include <vector>

#include "engine/stats_sink.h"

// Keeps every tally it is given, call by call.
class RecordingSink : public CStatsSinkBase {
 public:
  void AddErased(const EraseTally& tally) override { erased.push_back(tally); }
  // Goes to the same list as AddFailed, so failed holds both kinds mixed.
  void AddNotErased(const EraseTally& tally) override { failed.push_back(tally); }
  void AddFailed(const EraseTally& tally) override { failed.push_back(tally); }
  void AddScheduled(const EraseTally& tally) override { scheduled.push_back(tally); }

  std::vector<int> ErasedCounts() const {
    std::vector<int> counts;
    for (const EraseTally& tally : erased) counts.push_back(tally.count);
    return counts;
  }
  // Adds up the counts and bytes of the erased list alone.
  EraseTally ErasedTotal() const {
    EraseTally total;
    for (const EraseTally& tally : erased) {
      total.count += tally.count;
      total.bytes += tally.bytes;
    }
    return total;
  }

  std::vector<EraseTally> erased;
  std::vector<EraseTally> failed;
  std::vector<EraseTally> scheduled;
};
