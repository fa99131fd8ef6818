#pragma once

#include <vector>

#include "engine/plugin_statistics.h"

// The all, today and last pairs of every record added up. Counts and sizes
// stop at their largest value instead of wrapping round; the failed pair
// stays 0.
PluginStatistics SumStatistics(const std::vector<PluginStatistics>& records);
