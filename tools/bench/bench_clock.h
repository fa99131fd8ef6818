#pragma once

#include <windows.h>

// The benchmarks' clock: seconds from the performance counter.
inline double Seconds() {
  LARGE_INTEGER now, frequency;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// The seconds `work` takes.
template <typename Work>
double Timed(Work work) {
  const double start = Seconds();
  work();
  return Seconds() - start;
}
