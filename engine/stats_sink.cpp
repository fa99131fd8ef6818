/*
 * Passes tallies straight to the cleaner's counters; not-erased and failed ones are counted
 * together.
 */
#include "engine/stats_sink.h"

#include "engine/plugin.h"

void CStatsSink::AddErased(const EraseTally& tally) { plugin_->AddErased(tally); }
void CStatsSink::AddNotErased(const EraseTally& tally) { plugin_->AddFailed(tally); }
void CStatsSink::AddFailed(const EraseTally& tally) { plugin_->AddFailed(tally); }
