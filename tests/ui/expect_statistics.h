/*
 * Compares two statistics field by field with non-fatal checks, so a single call reports each
 * stored count or size that differs instead of stopping at the first.
 */
#pragma once

#include <gtest/gtest.h>

#include "engine/plugin_statistics.h"

// The three pairs that are stored are equal.
inline void ExpectSameStoredPairs(const PluginStatistics& actual,
                                  const PluginStatistics& expected) {
  EXPECT_EQ(actual.AllNum, expected.AllNum);
  EXPECT_EQ(actual.AllSize, expected.AllSize);
  EXPECT_EQ(actual.TodayNum, expected.TodayNum);
  EXPECT_EQ(actual.TodaySize, expected.TodaySize);
  EXPECT_EQ(actual.LastNum, expected.LastNum);
  EXPECT_EQ(actual.LastSize, expected.LastSize);
}
