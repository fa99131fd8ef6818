/*
 * Checks FormatByteSize against a table of sizes and texts. A unit is used from half its size, in
 * steps of 1000, and digits past the second decimal are dropped: 499999 gives 499.99 KB, 500000
 * already 0.50 MB.
 */
#include "services/byte_size.h"

#include <gtest/gtest.h>

namespace {

struct SizeCase {
  uint64_t bytes;
  const wchar_t* text;
};

TEST(FormatByteSize, UnitsFromHalfUpTruncatedToTwoDecimals) {
  const SizeCase cases[] = {
      {0, L"0 B"},
      {499, L"499 B"},
      {500, L"0.50 KB"},
      {999, L"0.99 KB"},
      {1000, L"1.00 KB"},
      {1999, L"1.99 KB"},
      {499999, L"499.99 KB"},
      {500000, L"0.50 MB"},
      {12345678, L"12.34 MB"},
      {499999999, L"499.99 MB"},
      {500000000, L"0.50 GB"},
      {4294967295ull, L"4.29 GB"},
      {4294967296ull, L"4.29 GB"},
      {1000000000000ull, L"1000.00 GB"},
      {18446744073709551615ull, L"18446744073.70 GB"},
  };
  for (const SizeCase& c : cases) {
    EXPECT_EQ(FormatByteSize(c.bytes), c.text) << c.bytes;
  }
}

}  // namespace
