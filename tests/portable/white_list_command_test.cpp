/*
 * Runs ParseWhiteListCommand over a table of commands and checks the position each one gives.
 */
#include "cleaners/browsers/white_list_command.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(ParseWhiteListCommand, TakesOnlyCbwFollowedByDigits) {
  const struct {
    const wchar_t* command;
    // 0 means no command, so cbw0 looks like a bare cbw; a number too large for size_t stops at
    // SIZE_MAX instead of wrapping.
    size_t position;
  } cases[] = {
      {L"cbw1", 1},
      {L"cbw3", 3},
      {L"cbw007", 7},
      {L"cbwcbw3", 3},
      {L"cbw3cbw", 3},
      {L"cbw", 0},
      {L"cbw0", 0},
      {L"xcbw2", 0},
      {L"CBW2", 0},
      {L"cbw-1", 0},
      {L"cbw+1", 0},
      {L"cbw 2", 0},
      {L"cbw2 ", 0},
      {L"cbw2x", 0},
      {L"", 0},
      {L"cbw18446744073709551615", SIZE_MAX},
      {L"cbw99999999999999999999999", SIZE_MAX},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseWhiteListCommand(c.command), c.position) << c.command;
}

}  // namespace
