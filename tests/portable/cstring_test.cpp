/*
 * Pins down how CString builds, searches, slices, replaces and compares text, with one test for
 * each group. Positions count from 0, and a search that finds nothing gives -1.
 */
#include "framework/cstring.h"

#include <gtest/gtest.h>

namespace {

TEST(CString, ConstructionAndConcatenation) {
  EXPECT_TRUE(CString(static_cast<const wchar_t*>(nullptr)).IsEmpty());
  EXPECT_EQ(CString(L"abcdef", 3), L"abc");
  EXPECT_EQ(CString(L'-', 3), L"---");
  CString text = L"Plg";
  text += CString(L"IE") + L"History" + L'\\';
  EXPECT_EQ(text, L"PlgIEHistory\\");
  EXPECT_EQ(text.GetLength(), 13);
  EXPECT_EQ(L"x" + CString(L"y"), L"xy");
}

TEST(CString, FindAndSlicesClampOutOfRange) {
  CString text = L"cbw12";
  EXPECT_EQ(text.Find(L"w1"), 2);
  // The search starts at index 4, the '2', so the '1' at index 3 is passed over.
  EXPECT_EQ(text.Find(L'1', 4), -1);
  EXPECT_EQ(text.Find(L"x", 99), -1);
  EXPECT_EQ(text.ReverseFind(L'b'), 1);
  EXPECT_EQ(text.Left(3), L"cbw");
  EXPECT_EQ(text.Left(99), L"cbw12");
  EXPECT_EQ(text.Left(-1), L"");
  EXPECT_EQ(text.Mid(3), L"12");
  EXPECT_EQ(text.Mid(9), L"");
  EXPECT_EQ(text.Mid(1, 2), L"bw");
  // Nine characters are asked for, but only one is left from index 4 on.
  EXPECT_EQ(text.Mid(4, 9), L"2");
  EXPECT_EQ(text.Right(2), L"12");
  EXPECT_EQ(text.Right(9), L"cbw12");
}

TEST(CString, ReplaceIsPlainAndCounts) {
  CString text = L"#name# and #name#";
  // The new text contains the old one twice, so inserted text must not be searched again, or the
  // replacement would never end.
  EXPECT_EQ(text.Replace(L"#name#", L"#name##name#"), 2);
  EXPECT_EQ(text, L"#name##name# and #name##name#");
  EXPECT_EQ(text.Replace(L"", L"x"), 0);
  EXPECT_EQ(text.Replace(L"absent", L"x"), 0);
}

TEST(CString, CaseAndTrim) {
  EXPECT_EQ(CString(L"Check").CompareNoCase(L"CHECK"), 0);
  EXPECT_LT(CString(L"a").CompareNoCase(L"B"), 0);
  EXPECT_GT(CString(L"ab").CompareNoCase(L"A"), 0);
  EXPECT_EQ(CString(L"b").Compare(L"a"), 1);
  EXPECT_EQ(CString(L"MiXeD").MakeLower(), L"mixed");
  EXPECT_EQ(CString(L"MiXeD").MakeUpper(), L"MIXED");
  EXPECT_EQ(CString(L" \t text \r\n").Trim(), L"text");
  EXPECT_EQ(CString(L"   ").Trim(), L"");
}

}  // namespace
