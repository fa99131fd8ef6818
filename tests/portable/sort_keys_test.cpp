#include "ui/sort_keys.h"

#include <gtest/gtest.h>

namespace {

using Keys = std::vector<std::wstring>;

Keys Normalized(const wchar_t* value_type, Keys keys) {
  NormalizeSortKeys(value_type, keys);
  return keys;
}

TEST(NormalizeSortKeys, NumbersGetZerosUpToTheLongestText) {
  EXPECT_EQ(Normalized(L"number", {L"7", L"12", L"100"}), (Keys{L"007", L"012", L"100"}));
  // A sign or a thousands separator is compared as text.
  EXPECT_EQ(Normalized(L"number", {L"-5", L"1,000", L"20"}), (Keys{L"000-5", L"1,000", L"00020"}));
}

TEST(NormalizeSortKeys, ByteSizesAsWrittenSortByTheirDigits) {
  EXPECT_EQ(
      Normalized(L"bytesize", {L"499 B", L"0.50 KB", L"1.23 MB", L"2.00 GB"}),
      (Keys{L"0000000000000499", L"0000000000050000", L"0000000123000000", L"0000200000000000"}));
  // The digits decide, not the value.
  Keys keys = Normalized(L"bytesize", {L"1.5 MB", L"1.23 MB"});
  EXPECT_TRUE(Utf16Less(keys[0], keys[1]));
  // Only the largest unit that occurs is written out.
  EXPECT_EQ(Normalized(L"bytesize", {L"1 GB 2 MB"}), (Keys{L"0000010000000002MB"}));
}

TEST(NormalizeSortKeys, DatesBecomeYearToSecond) {
  EXPECT_EQ(Normalized(L"date", {L"2006-01-05 14:07:09", L"05-Jan-06 14:07", L"1/5/2006 2:07:00 PM",
                                 L"garbage", L""}),
            (Keys{L"20060105140709", L"20060105140700", L"20060105140700", L"Invalid DateTime",
                  L"Invalid DateTime"}));
}

TEST(NormalizeSortKeys, OtherTypesKeepTheText) {
  EXPECT_EQ(Normalized(L"text", {L"b", L"10"}), (Keys{L"b", L"10"}));
  EXPECT_EQ(Normalized(L"NUMBER", {L"b", L"10"}), (Keys{L"b", L"10"}));
}

TEST(Utf16Less, ComparesCodeUnitsInOrder) {
  EXPECT_TRUE(Utf16Less(L"a", L"ab"));
  EXPECT_FALSE(Utf16Less(L"ab", L"a"));
  EXPECT_FALSE(Utf16Less(L"a", L"a"));
  EXPECT_TRUE(Utf16Less(L"B", L"a"));
  // A character beyond the 16-bit range is a surrogate pair, below U+E000.
  EXPECT_TRUE(Utf16Less(L"\U00010000", L"\xE000"));
}

}  // namespace
