// Times the Windows recent-documents cleaner against the Recent folder of
// its prefix, which tools/bench-recent.sh fills from the Linux side (Wine
// takes longer for every file it creates in a large folder):
//   recent_docs_bench.exe model        saves C:\qe-bench\model.lnk to a document
//   recent_docs_bench.exe scan [shell] "SCAN|links|scan s|view s|shell s": medians of
//                                      three scans and details views of the folder,
//                                      and with "shell" of the shell's own reads of
//                                      its links (0 without)
//   recent_docs_bench.exe erase [plain-first]
//                                      "ERASE|links|erase s|floor s": the erase of the
//                                      folder's shortcuts, and overwriting, flushing
//                                      and deleting the copies in C:\qe-bench\copies
//                                      (with "plain-first", the copies first)
#include <windows.h>

#include <objbase.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cleaners/system/win_rec_used_plugin.h"
#include "cleaners/system/windows_recent_docs.h"
#include "htmlview/html_document.h"
#include "htmlview/html_element.h"
#include "tests/support/recent_links.h"
#include "tests/support/temp_folder.h"
#include "tools/bench/bench_support.h"
#include "tools/bench/plain_files.h"
#include "tools/bench/plain_system_calls.h"

namespace {

constexpr int kRuns = 3;
constexpr wchar_t kBenchFolder[] = L"C:\\qe-bench";

// The cleaner with a given list, as a scan would leave it.
class BenchPlugin : public CWinRecUsedPlugin {
 public:
  using CWinRecUsedPlugin::CWinRecUsedPlugin;
  void Use(const RecentDocList& docs) {
    documents = docs;
    state = kScanned;
  }
};

int SaveModel() {
  const std::wstring folder = kBenchFolder;
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring target = folder + L"\\document.txt";
  return WriteFileBytes(target, "document") && SaveShortcut(folder + L"\\model.lnk", target) ? 0
                                                                                             : 1;
}

int Scan(bool shell_too) {
  QuietOwner owner;
  BenchPlugin plugin(&owner);
  RefPtr<IHTMLDocument> page = IHTMLDocument::Create();
  std::vector<double> scans, views, shell;
  RecentDocList docs;
  for (int run = 0; run < kRuns; ++run) {
    docs.clear();
    double start = Seconds();
    ListWindowsRecentDocs(docs, nullptr);
    scans.push_back(Seconds() - start);
    plugin.Use(docs);
    page->Load(L"<html><body><div id=DetailsArea></div></body></html>");
    start = Seconds();
    plugin.RenderDetails(page->getElementById(L"DetailsArea"));
    views.push_back(Seconds() - start);
    if (!shell_too) continue;
    start = Seconds();
    PlainReadRecentLinks();
    shell.push_back(Seconds() - start);
  }
  std::printf("SCAN|%zu|%.4f|%.4f|%.4f\n", docs.size(), Median(scans), Median(views),
              shell_too ? Median(shell) : 0.0);
  return 0;
}

// Overwrites each file once with 0xFF, flushes and deletes it.
bool EraseFloor(const std::vector<std::wstring>& paths) {
  for (const std::wstring& path : paths) {
    if (!PlainEraseFile(path, 0)) return false;
  }
  return true;
}

// The shortcuts of a folder, by their names.
std::vector<std::wstring> Shortcuts(const std::wstring& folder) {
  std::vector<std::wstring> paths;
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW((folder + L"\\*.lnk").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return paths;
  do {
    paths.push_back(folder + L"\\" + data.cFileName);
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return paths;
}

// The erase takes the list a scan would give; it needs only the shortcuts'
// paths, so the listing is the folder's.
int Erase(bool plain_first) {
  RecentDocList docs;
  for (const std::wstring& path : Shortcuts(RecentFolder())) {
    docs.push_back(RecentDoc{CString(), CString(), path.c_str(), CString()});
  }
  const std::vector<std::wstring> copies = Shortcuts(std::wstring(kBenchFolder) + L"\\copies");
  bool erased = false, floored = false;
  double erase = 0, floor = 0;
  auto program = [&] {
    const double start = Seconds();
    erased = ClearWindowsRecentDocs(true, docs, nullptr, nullptr);
    erase = Seconds() - start;
  };
  auto plain = [&] {
    const double start = Seconds();
    floored = EraseFloor(copies);
    floor = Seconds() - start;
  };
  if (plain_first) plain();
  program();
  if (!plain_first) plain();
  if (!erased || !floored || copies.size() != docs.size()) {
    std::fprintf(stderr, "erase failed\n");
    return 1;
  }
  std::printf("ERASE|%zu|%.4f|%.4f\n", docs.size(), erase, floor);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring command = argc > 1 ? argv[1] : L"";
  CoInitialize(nullptr);
  int result = 2;
  if (command == L"model") result = SaveModel();
  if (command == L"scan") result = Scan(argc > 2 && std::wstring(argv[2]) == L"shell");
  if (command == L"erase") result = Erase(argc > 2 && std::wstring(argv[2]) == L"plain-first");
  CoUninitialize();
  return result;
}
