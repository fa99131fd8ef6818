// Times the recycle bin erase and the ICQ Lite history walk under Wine, each
// against the least the same work can cost, and prints one BENCH line each:
//   messenger_bench.exe [RUNS]
// It works in its own prefix: it writes C:\RECYCLER and C:\bench-*, and points
// the Shell Folders value "AppData" at its history tree.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cleaners/system/history_files.h"
#include "cleaners/system/recycle_bin.h"
#include "engine/stats_sink.h"
#include "services/overwrite_pass.h"
#include "tools/bench/bench_support.h"
#include "tools/bench/plain_files.h"

namespace {

// Deliberately not a divisor of kBinBytes, so FileSize gives the first file the remainder.
constexpr int kBinFiles = 1000;
constexpr uint64_t kBinBytes = 256ull << 20;
constexpr wchar_t kBin[] = L"C:\\RECYCLER\\S-1-5-21-1000-bench";
constexpr wchar_t kFloorFolder[] = L"C:\\bench-floor";
constexpr wchar_t kHistoryRoot[] = L"C:\\bench-history";
constexpr int kUsers = 20;
constexpr int kContacts = 10;
constexpr int kHistoryFilesEach = 100;  // 20 x 10 x 100 = 20,000 files

// Repeats `chunk` from its start until `size` bytes are written, cutting the last write to what
// remains. With a 1 MiB chunk, a file of 268,435 bytes takes one write of the chunk's front part.
// A size of 0 skips the loop and only flushes; an empty chunk fails.
bool WriteWhole(HANDLE file, const std::vector<unsigned char>& chunk, uint64_t size) {
  for (uint64_t done = 0; done < size;) {
    DWORD length = static_cast<DWORD>(std::min<uint64_t>(chunk.size(), size - done));
    DWORD written = 0;
    // A write that succeeds with zero bytes counts as a failure too, or the loop would never end.
    if (!WriteFile(file, chunk.data(), length, &written, nullptr) || written == 0) return false;
    done += written;
  }
  // Without the flush, data still in the cache could be written out during the timed erase and
  // distort it.
  return FlushFileBuffers(file) != FALSE;
}

// 268,435,456 / 1,000 is 268,435 with 456 left over, so file 0 holds 268,891 bytes and the others
// 268,435. The sizes must add up to exactly kBinBytes, which TimeBinErase compares with what the
// cleaner reports.
uint64_t FileSize(int index) {
  uint64_t size = kBinBytes / kBinFiles;
  return index == 0 ? size + kBinBytes % kBinFiles : size;
}

std::wstring FileName(const wchar_t* folder, int index) {
  return std::wstring(folder) + L"\\Dc" + std::to_wstring(index + 1) + L".bin";
}

// The same 1,000 files of random bytes, on the disk before the clock starts.
bool MakeFiles(const wchar_t* folder) {
  // CreateDirectoryW makes one level only, so the parent comes first. Results are ignored because
  // the folders exist from the second run on; a real failure shows up when the first file is
  // created.
  CreateDirectoryW(L"C:\\RECYCLER", nullptr);
  CreateDirectoryW(folder, nullptr);
  std::vector<unsigned char> chunk = MakeOverwriteChunk(kPatternRandom, 1 << 20);
  for (int i = 0; i < kBinFiles; ++i) {
    // CREATE_ALWAYS empties a file left by an earlier, broken run, so its size still comes out
    // exact.
    HANDLE file = CreateFileW(FileName(folder, i).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool written = WriteWhole(file, chunk, FileSize(i));
    // Closed before the result is looked at: the handle shares nothing, so while open it would
    // block the erase.
    CloseHandle(file);
    if (!written) return false;
  }
  return true;
}

// The two sides of a run, `project` then `anchor` or the other way round.
template <typename Project, typename Anchor>
bool InOrder(bool anchor_first, Project project, Anchor anchor) {
  // `&&` skips the second side when the first fails, so that side's time may stay unset; the
  // result is true only when both worked.
  return anchor_first ? anchor() && project() : project() && anchor();
}

// Each side makes its own files just before its clock starts, since the erase uses them up. Only
// the erase itself is timed.
bool TimeBinErase(bool anchor_first, double* project, double* anchor) {
  auto cleaner = [&] {
    if (!MakeFiles(kBin)) return false;
    CStatsAccumulator sink;
    double start = Seconds();
    bool cleaned = CleanRecycleBin(L"C:\\", true, nullptr, &sink);
    *project = Seconds() - start;
    // The return value alone isn't enough: the sink must report exactly 1,000 items and
    // 268,435,456 bytes, or a short time could come from skipped work.
    if (!cleaned || sink.erased.count != kBinFiles || sink.erased.bytes != kBinBytes) {
      std::fprintf(stderr, "the bin erase left something (%d items, %llu bytes)\n",
                   sink.erased.count, static_cast<unsigned long long>(sink.erased.bytes));
      return false;
    }
    return true;
  };
  auto plain = [&] {
    if (!MakeFiles(kFloorFolder)) return false;
    double start = Seconds();
    // The erase is called before `&& deleted` is looked at, so one failure doesn't keep the
    // remaining files from being erased.
    bool deleted = true;
    for (int i = 0; i < kBinFiles; ++i) {
      // erase_floor.c's work through Wine: 64 KiB writes of random bytes, one
      // flush, the delete.
      deleted = PlainEraseFile(FileName(kFloorFolder, i), 1) && deleted;
    }
    *anchor = Seconds() - start;
    return deleted;
  };
  return InOrder(anchor_first, cleaner, plain);
}

std::wstring Child(const std::wstring& folder, const wchar_t* kind, int index) {
  return folder + L"\\" + kind + std::to_wstring(index);
}

bool MakeHistoryTree() {
  std::wstring db = std::wstring(kHistoryRoot) + L"\\ICQLite\\HistoryDB";
  for (const std::wstring& folder :
       {std::wstring(kHistoryRoot), std::wstring(kHistoryRoot) + L"\\ICQLite", db}) {
    CreateDirectoryW(folder.c_str(), nullptr);
  }
  for (int u = 0; u < kUsers; ++u) {
    std::wstring user = Child(db, L"u", u);
    CreateDirectoryW(user.c_str(), nullptr);
    for (int c = 0; c < kContacts; ++c) {
      std::wstring contact = Child(user, L"c", c);
      CreateDirectoryW(contact.c_str(), nullptr);
      for (int f = 0; f < kHistoryFilesEach; ++f) {
        HANDLE file = CreateFileW(Child(contact, L"h", f).c_str(), GENERIC_WRITE, 0, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return false;
        CloseHandle(file);
      }
    }
  }
  std::wstring value = kHistoryRoot;
  // The size is in bytes and includes the terminating null: 16 characters plus one, times two, is
  // 34.
  return RegSetKeyValueW(HKEY_CURRENT_USER,
                         L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                         L"AppData", REG_SZ, value.c_str(),
                         static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

// Goes exactly two folder levels down and takes the files found there. It builds full paths, not
// just a count, so the anchor also pays for the strings.
size_t PlainWalk() {
  std::vector<std::wstring> files;
  std::wstring db = std::wstring(kHistoryRoot) + L"\\ICQLite\\HistoryDB";
  // Returns a finished list, so the search of the parent is closed before the next level is
  // opened.
  auto folders = [](const std::wstring& parent) {
    std::vector<std::wstring> names;
    PlainList(parent, L"*", [&](const WIN32_FIND_DATAW& entry) {
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        names.push_back(parent + L"\\" + entry.cFileName);
      }
    });
    return names;
  };
  for (const std::wstring& user : folders(db)) {
    for (const std::wstring& contact : folders(user)) {
      PlainList(contact, L"*", [&](const WIN32_FIND_DATAW& entry) {
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
          files.push_back(contact + L"\\" + entry.cFileName);
        }
      });
    }
  }
  return files.size();
}

// The tree is only read, so it serves all runs. Both sides return true just to satisfy InOrder;
// the file counts decide whether the run is valid.
bool TimeHistoryWalk(bool anchor_first, double* project, double* anchor) {
  HistoryList list;
  size_t plain = 0;
  InOrder(
      anchor_first,
      [&] {
        *project = Timed([&] { CollectIcqLite5History(list, nullptr); });
        return true;
      },
      [&] {
        *anchor = Timed([&] { plain = PlainWalk(); });
        return true;
      });
  const size_t expected = kUsers * kContacts * kHistoryFilesEach;
  if (list.size() != expected || plain != expected) {
    std::fprintf(stderr, "the walks found %zu and %zu files\n", list.size(), plain);
    return false;
  }
  return true;
}

using Timing = bool (*)(bool anchor_first, double* project, double* anchor);

// Runs the timing `runs` times, the anchor going first in every other run,
// and prints the medians as a BENCH line.
bool Measure(const char* name, Timing timing, int runs, const char* goal) {
  std::vector<double> project(static_cast<size_t>(runs)), anchor(project.size());
  for (size_t run = 0; run < project.size(); ++run) {
    // With three runs the project goes first in runs 0 and 2 and the anchor in run 1, so neither
    // side always profits from caches the other has warmed. One failed run ends the measurement
    // without a BENCH line.
    if (!timing(run % 2 == 1, &project[run], &anchor[run])) return false;
    std::printf("%s, run %zu: %.3f s against %.3f s\n", name, run + 1, project[run], anchor[run]);
  }
  // The goal is passed on as text and not checked here; the exit code tells only whether the
  // measuring worked.
  std::printf("BENCH|%s|%.3f|%.3f|%s|%d\n", name, Median(project), Median(anchor), goal, runs);
  std::fflush(stdout);
  return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // A missing, non-numeric or smaller argument gives 3 runs, since _wtoi returns 0 for text; "7"
  // gives 7.
  const int runs = std::max(3, argc > 1 ? _wtoi(argv[1]) : 3);
  // The chain fixes the order: the tree and its AppData value must be in place before the first
  // history walk, and any failure skips the rest.
  bool measured = Measure("recycle bin erase, 1,000 files (256 MiB), overwrite, vs fsync floor",
                          &TimeBinErase, runs, "ratio<=1.3") &&
                  MakeHistoryTree() &&
                  Measure("ICQ Lite history walk, 20,000 files, vs FindFirstFileExW walk",
                          &TimeHistoryWalk, runs, "ratio<=1.5");
  return measured ? 0 : 1;
}
