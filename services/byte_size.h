#pragma once

#include <cstdint>
#include <string>

// A byte count as a short text in powers of 1000: "499 B", "0.50 KB",
// "12.34 MB". Two decimals, truncated; a unit is used from half of it up.
std::wstring FormatByteSize(uint64_t bytes);
