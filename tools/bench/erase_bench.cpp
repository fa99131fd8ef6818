// Overwrites and erases a folder tree the way a cleaner does, and prints how
// long it took: erase_bench.exe FOLDER [PATTERN]. With "plain" after the
// pattern, the tree's files are listed first (not timed) and each erased by
// the plain calls of erase_floor.c instead, the floor of the same work in Wine.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "engine/stats_sink.h"
#include "services/file_sets.h"
#include "tools/bench/bench_clock.h"
#include "tools/bench/plain_files.h"
#include "tools/bench/plain_system_calls.h"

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

int EraseTree(const wchar_t* folder, int pattern) {
  TotalSink sink;
  bool restart = false;
  double start = Seconds();
  bool erased = EraseFilesRecursive(folder, &restart, {}, {}, L"*", false, true, pattern, nullptr,
                                    nullptr, &sink);
  double seconds = Seconds() - start;
  double mib = static_cast<double>(sink.erased.bytes) / (1024.0 * 1024.0);
  std::printf("%.3f s, %d items, %.1f MiB, %.1f MiB/s%s\n", seconds, sink.erased.count, mib,
              mib / seconds, erased ? "" : " (not everything was erased)");
  return erased ? 0 : 1;
}

int ErasePlainly(const wchar_t* folder, int pattern) {
  std::vector<std::wstring> files;
  PlainTreeFiles(folder, L"*", {}, &files);
  double start = Seconds();
  bool erased = true;
  for (const std::wstring& file : files) erased = PlainEraseFile(file, pattern) && erased;
  double seconds = Seconds() - start;
  std::printf("%.3f s, %zu files, plain calls%s\n", seconds, files.size(),
              erased ? "" : " (not everything was erased)");
  return erased ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::fwprintf(stderr, L"usage: erase_bench FOLDER [PATTERN [plain]]\n");
    return 2;
  }
  int pattern = argc > 2 ? _wtoi(argv[2]) : 0;
  if (argc > 3 && std::wstring(argv[3]) == L"plain") return ErasePlainly(argv[1], pattern);
  return EraseTree(argv[1], pattern);
}
