// Counts a folder tree and lists each of its folders the way the cleaners do,
// beside plain FindFirstFileExW walks and listings of the same folders, and
// prints the median times:
//   listing_bench.exe FOLDER [RUNS]
// Output lines: "BENCH|<measurement>|<ours>|<walk>|ratio<=1.5|<runs>".
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "services/file_sets.h"
#include "services/folder_listing.h"
#include "tools/bench/bench_clock.h"

namespace {

// Measures CountFilesRecursive and ListFiles against hand-written loops over the Win32 find calls.
// One walk sets the expected totals, then each run times walk, count, plain listing and ListFiles
// in that order, so a change in the machine's load falls on both sides. Each timed job fills a
// Tally that Time has just cleared, and the services' totals are compared with the first walk's.
// The folder list is gathered once, outside the timing, and both listings read it. A ratio over
// its goal is only printed; a differing total makes the exit code 1.
struct Tally {
  long long files = 0;
  unsigned long long bytes = 0;
};

// The platform's own walk: files counted and sized from the find data.
void PlainWalk(const std::wstring& folder, Tally* tally) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &found,
                                   FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  // A folder that can't be opened adds nothing, and the walk goes on with its siblings.
  if (search == INVALID_HANDLE_VALUE) return;
  std::vector<std::wstring> subfolders;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      std::wstring name = found.cFileName;
      // Following "." or ".." would recurse without end, and a junction or link could lead back up
      // the tree or out of it.
      if (name != L"." && name != L".." && !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
        subfolders.push_back(folder + L"\\" + name);
    } else {
      ++tally->files;
      // The cast comes before the shift because a 32-bit value can't be shifted by 32. A high part
      // of 1 and a low part of 5 give 4294967301 bytes.
      tally->bytes +=
          (static_cast<unsigned long long>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
    }
  } while (FindNextFileW(search, &found));
  // Closed before the recursion, so a deep tree never holds more than one search open.
  FindClose(search);
  for (const std::wstring& subfolder : subfolders) PlainWalk(subfolder, tally);
}

// Every folder of the tree, the top included.
void CollectFolders(const std::wstring& folder, std::vector<std::wstring>* folders) {
  // Added before the search, so a folder that can't be opened is still in the list, after its
  // parent.
  folders->push_back(folder);
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &found,
                                   FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE) return;
  std::vector<std::wstring> subfolders;
  do {
    std::wstring name = found.cFileName;
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name != L"." && name != L"..")
      subfolders.push_back(folder + L"\\" + name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  for (const std::wstring& subfolder : subfolders) CollectFolders(subfolder, folders);
}

// The platform's listing of each folder: the full paths of its files.
void PlainListing(const std::vector<std::wstring>& folders, Tally* tally) {
  std::vector<std::wstring> files;
  for (const std::wstring& folder : folders) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &found,
                                     FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) continue;
    do {
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        files.push_back(folder + L"\\" + found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  // Only the file count is set; bytes stays at the 0 that Time gave it.
  tally->files = static_cast<long long>(files.size());
}

// The services' listing of each folder.
void ServiceListing(const std::vector<std::wstring>& folders, Tally* tally) {
  // One vector takes the files of all folders, so the total relies on each call adding to it.
  std::vector<CString> files;
  for (const std::wstring& folder : folders) ListFiles(folder.c_str(), &files, L"*");
  tally->files = static_cast<long long>(files.size());
}

// Sorts its own copy. An even number of runs gives the upper middle value: of 4 times, the third
// smallest. The vector must not be empty.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double Time(const std::function<void(Tally*)>& run, Tally* tally) {
  *tally = {};
  double start = Seconds();
  run(tally);
  return Seconds() - start;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::fwprintf(stderr, L"usage: listing_bench FOLDER [RUNS]\n");
    return 2;
  }
  std::wstring folder = argv[1];
  // A smaller number, or text that _wtoi reads as 0, becomes 3 runs, so no median is taken of an
  // empty vector.
  int runs = std::max(3, argc > 2 ? _wtoi(argv[2]) : 3);
  auto walk = [&folder](Tally* tally) { PlainWalk(folder, tally); };
  auto count = [&folder](Tally* tally) {
    // The service's counters have other types than Tally's fields, so they are copied over
    // afterwards.
    int32_t files = 0;
    uint64_t bytes = 0;
    CountFilesRecursive(folder.c_str(), {}, {}, L"*", false, &files, &bytes, nullptr);
    tally->files = files;
    tally->bytes = bytes;
  };
  std::vector<std::wstring> folders;
  CollectFolders(folder, &folders);
  auto plain_list = [&folders](Tally* tally) { PlainListing(folders, tally); };
  auto list = [&folders](Tally* tally) { ServiceListing(folders, tally); };

  Tally expected, tally;
  Time(walk, &expected);  // warms the file system's caches
  std::vector<double> walks, counts, plain_lists, lists;
  bool agree = true;
  for (int run = 0; run < runs; ++run) {
    walks.push_back(Time(walk, &tally));
    counts.push_back(Time(count, &tally));
    agree = agree && tally.files == expected.files && tally.bytes == expected.bytes;
    plain_lists.push_back(Time(plain_list, &tally));
    lists.push_back(Time(list, &tally));
    // Bytes are left out here because a listing doesn't sum them. Once false, agree stays false
    // for the remaining runs.
    agree = agree && tally.files == expected.files;
  }
  std::printf(
      "%lld files, %llu bytes, %zu folders; walk %.3f s, count %.3f s; listing %.3f s, "
      "ListFiles %.3f s (median of %d)%s\n",
      expected.files, expected.bytes, folders.size(), Median(walks), Median(counts),
      Median(plain_lists), Median(lists), runs, agree ? "" : "; the services saw another tree");
  // The service's time comes first: 0.300 against 0.200 would be exactly the goal of 1.5.
  std::printf("BENCH|count %lld files|%.3f|%.3f|ratio<=1.5|%d\n", expected.files, Median(counts),
              Median(walks), runs);
  std::printf("BENCH|list %lld files in %zu folders|%.3f|%.3f|ratio<=1.5|%d\n", expected.files,
              folders.size(), Median(lists), Median(plain_lists), runs);
  return agree ? 0 : 1;
}
