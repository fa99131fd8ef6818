#pragma once

#include <cstddef>
#include <string_view>

// The white-list checkbox command: "cbw" followed by the row's 1-based
// position in the domain view. Every "cbw" is taken out of the command and
// the rest must be decimal digits; 0 when the command is not one, or names
// position 0. A position too large for any view comes back as SIZE_MAX.
size_t ParseWhiteListCommand(std::wstring_view command);
