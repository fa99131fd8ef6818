/*
 * Reads a row position out of a checkbox command, digit by digit.
 */
#include "cleaners/browsers/white_list_command.h"

#include <cstdint>
#include <string>

size_t ParseWhiteListCommand(std::wstring_view command) {
  constexpr std::wstring_view kPrefix = L"cbw";
  if (command.substr(0, kPrefix.size()) != kPrefix) return 0;
  std::wstring rest(command);
  // Later prefixes go as well, so "cbw1cbw2" gives 12.
  for (size_t at = rest.find(kPrefix); at != std::wstring::npos; at = rest.find(kPrefix, at)) {
    rest.erase(at, kPrefix.size());
  }
  if (rest.empty()) return 0;
  size_t position = 0;
  for (wchar_t c : rest) {
    if (c < L'0' || c > L'9') return 0;
    size_t digit = static_cast<size_t>(c - L'0');
    // Tested before the multiplication, which could otherwise wrap round to a small, valid-looking
    // position.
    if (position > (SIZE_MAX - digit) / 10) return SIZE_MAX;
    position = position * 10 + digit;
  }
  return position;
}
