#pragma once

#include <cstdint>

#ifdef _WIN32
#include <windows.h>
#else
// The system's file time where there is no system header: 100-nanosecond
// intervals since 1601-01-01, in two halves.
struct FILETIME {
  uint32_t dwLowDateTime;
  uint32_t dwHighDateTime;
};
#endif

inline uint64_t FileTimeValue(const FILETIME& time) {
  return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}
