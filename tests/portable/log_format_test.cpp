/*
 * Checks that log messages are filled from wide string arguments and then narrowed to one byte per
 * character.
 */
#include "services/log_format.h"

#include <gtest/gtest.h>

namespace {

TEST(FormatLogMessage, FillsOnlyWideStringsAndPerCent) {
  EXPECT_EQ(FormatLogMessage(L"OnClick(%s): %s\n", {L"IECookies", L"check"}),
            L"OnClick(IECookies): check\n");
  EXPECT_EQ(FormatLogMessage(L"100%% done", {}), L"100% done");
  // A missing or null argument leaves its place empty.
  EXPECT_EQ(FormatLogMessage(L"%s and %s", {L"one"}), L"one and ");
  EXPECT_EQ(FormatLogMessage(L"%s", {nullptr}), L"");
  EXPECT_EQ(FormatLogMessage(nullptr, {L"x"}), L"");
  // Unknown conversions, and a trailing '%', stand as written.
  EXPECT_EQ(FormatLogMessage(L"%d %n %", {L"x"}), L"%d %n %");
}

TEST(FormatLogMessage, ArgumentsAreNeverFormats) {
  // An inserted argument is not scanned again, so its per cent signs stay as they are.
  EXPECT_EQ(FormatLogMessage(L"%s", {L"C:\\100%d\\%s%n.txt\n"}), L"C:\\100%d\\%s%n.txt\n");
}

TEST(ToLogBytes, LatinOneIsOneByteOthersAreQuestionMarks) {
  EXPECT_EQ(ToLogBytes(L"abc\n"), "abc\n");
  EXPECT_EQ(ToLogBytes(L"\u00fc\u00ff"), "\xfc\xff");
  EXPECT_EQ(ToLogBytes(L"\u0100\u4e2d"), "??");
}

}  // namespace
