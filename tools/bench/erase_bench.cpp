// Overwrites and erases a folder tree the way a cleaner does, and prints how
// long it took: erase_bench.exe FOLDER [PATTERN]
#include <windows.h>

#include <cstdio>
#include <cwchar>

#include "engine/stats_sink.h"
#include "services/file_sets.h"

namespace {

class TotalSink : public CStatsSinkBase {
 public:
  void AddErased(const EraseTally& tally) override {
    erased.count += tally.count;
    erased.bytes += tally.bytes;
  }
  void AddNotErased(const EraseTally&) override {}
  void AddFailed(const EraseTally&) override {}

  EraseTally erased;
};

double Seconds() {
  LARGE_INTEGER now, frequency;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::fwprintf(stderr, L"usage: erase_bench FOLDER [PATTERN]\n");
    return 2;
  }
  int pattern = argc > 2 ? _wtoi(argv[2]) : 0;
  TotalSink sink;
  bool restart = false;
  double start = Seconds();
  bool erased = EraseFilesRecursive(argv[1], &restart, {}, {}, L"*", false, true, pattern, nullptr,
                                    nullptr, &sink);
  double seconds = Seconds() - start;
  double mib = static_cast<double>(sink.erased.bytes) / (1024.0 * 1024.0);
  std::printf("%.3f s, %d items, %.1f MiB, %.1f MiB/s%s\n", seconds, sink.erased.count, mib,
              mib / seconds, erased ? "" : " (not everything was erased)");
  return erased ? 0 : 1;
}
