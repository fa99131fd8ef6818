/*
 * Keeps a running total for each kind of tally, then hands the same tally to the next sink, so
 * sinks can be chained.
 */
#include "engine/stats_sink.h"

namespace {

void Add(EraseTally& total, const EraseTally& tally) {
  AddSaturating(total.count, tally.count);
  AddSaturating(total.bytes, tally.bytes);
}

}  // namespace

void CStatsAccumulator::AddErased(const EraseTally& tally) {
  Add(erased, tally);
  if (next_) next_->AddErased(tally);
}

// Shares the failed total with AddFailed, but the next sink can still tell the two apart.
void CStatsAccumulator::AddNotErased(const EraseTally& tally) {
  Add(failed, tally);
  if (next_) next_->AddNotErased(tally);
}

void CStatsAccumulator::AddFailed(const EraseTally& tally) {
  Add(failed, tally);
  if (next_) next_->AddFailed(tally);
}

void CStatsAccumulator::AddScheduled(const EraseTally& tally) {
  Add(scheduled, tally);
  if (next_) next_->AddScheduled(tally);
}

void CStatsAccumulator::AddStayed(const EraseTally& tally) {
  Add(stayed, tally);
  if (next_) next_->AddStayed(tally);
}
