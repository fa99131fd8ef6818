// Times the Windows recent-documents cleaner against the Recent folder of
// its prefix, which tools/bench-recent.sh fills from the Linux side (Wine
// takes longer for every file it creates in a large folder):
//   recent_docs_bench.exe model        saves C:\qe-bench\model.lnk to a document
//   recent_docs_bench.exe scan RUNS [shell]
//                                      "SCAN|links|scan s|shell s": medians of RUNS
//                                      scans of the folder, and with "shell" of as many
//                                      of the shell's own reads of its links taking
//                                      turns with them (0 without);
//                                      keeps the list found in C:\qe-bench\found.txt
//   recent_docs_bench.exe view ROWS RENDERS PARTNER first|second
//                                      "VIEW| <seconds>...": details views of the first
//                                      ROWS documents of that list, taking turns with
//                                      the process of PARTNER rows
//   recent_docs_bench.exe erase [plain-first]
//                                      "ERASE|links|erase s|floor s": the erase of the
//                                      folder's shortcuts, and overwriting, flushing
//                                      and deleting the copies in C:\qe-bench\copies
//                                      (with "plain-first", the copies first)
#include <windows.h>

#include <objbase.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <functional>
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
#include "tools/bench/taking_turns.h"

namespace {

constexpr wchar_t kBenchFolder[] = L"C:\\qe-bench";

// The cleaner with a given list, as a scan would leave it.
class BenchPlugin : public CWinRecUsedPlugin {
 public:
  using CWinRecUsedPlugin::CWinRecUsedPlugin;
  void Use(const RecentDocList& docs) {
    documents = docs;
    state = kScanned;
  }
  size_t Count() const { return documents.size(); }
};

int SaveModel() {
  const std::wstring folder = kBenchFolder;
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring target = folder + L"\\document.txt";
  return WriteFileBytes(target, "document") && SaveShortcut(folder + L"\\model.lnk", target) ? 0
                                                                                             : 1;
}

const std::wstring kFoundList = std::wstring(kBenchFolder) + L"\\found.txt";

// One document a line, its fields apart by '|', which no path holds.
bool SaveFound(const RecentDocList& docs) {
  FILE* file = _wfopen(kFoundList.c_str(), L"w, ccs=UTF-8");
  if (!file) return false;
  for (const RecentDoc& doc : docs) {
    std::fwprintf(file, L"%ls|%ls|%ls|%ls\n", doc.name.GetString(), doc.path.GetString(),
                  doc.linkPath.GetString(), doc.typeName.GetString());
  }
  return std::fclose(file) == 0;
}

RecentDocList LoadFound(int rows) {
  RecentDocList docs;
  FILE* file = _wfopen(kFoundList.c_str(), L"r, ccs=UTF-8");
  if (!file) return docs;
  wchar_t line[4 * MAX_PATH];
  while (static_cast<int>(docs.size()) < rows && std::fgetws(line, std::size(line), file)) {
    std::wstring fields[4];
    size_t field = 0;
    for (const wchar_t* c = line; *c && *c != L'\n'; ++c) {
      if (*c == L'|' && field < 3) {
        ++field;
      } else {
        fields[field] += *c;
      }
    }
    docs.push_back(
        RecentDoc{CString(fields[0]), CString(fields[1]), CString(fields[2]), CString(fields[3])});
  }
  std::fclose(file);
  return docs;
}

int Scan(int runs, bool shell_too) {
  RecentDocList docs;
  std::vector<std::function<double()>> sides = {[&] {
    docs.clear();
    return Timed([&] { ListWindowsRecentDocs(docs, nullptr); });
  }};
  if (shell_too) sides.push_back([] { return Timed(PlainReadRecentLinks); });
  const std::vector<double> medians = MediansInTurns(runs, sides);
  if (!SaveFound(docs)) return 1;
  std::printf("SCAN|%zu|%.4f|%.4f\n", docs.size(), medians[0], shell_too ? medians[1] : 0.0);
  return 0;
}

// The details view of the first `rows` documents found, into a page loaded
// afresh for each render, in turns with the process of `partner` rows.
int View(int rows, int renders, const std::wstring& partner, bool first) {
  QuietOwner owner;
  BenchPlugin plugin(&owner);
  plugin.Use(LoadFound(rows));
  if (plugin.Count() != static_cast<size_t>(rows)) return 1;
  TakingTurns turns(std::to_wstring(rows), partner, first);
  return RenderInTurns(turns, renders, "VIEW", [&] {
    RefPtr<IHTMLDocument> page = IHTMLDocument::Create();
    page->Load(L"<html><body><div id=DetailsArea></div></body></html>");
    double start = Seconds();
    plugin.RenderDetails(page->getElementById(L"DetailsArea"));
    return Seconds() - start;
  });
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
  PlainList(folder, L"*.lnk", [&](const WIN32_FIND_DATAW& found) {
    paths.push_back(folder + L"\\" + found.cFileName);
  });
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
  if (command == L"scan" && argc > 2) {
    result = Scan(_wtoi(argv[2]), argc > 3 && std::wstring(argv[3]) == L"shell");
  }
  if (command == L"erase") result = Erase(argc > 2 && std::wstring(argv[2]) == L"plain-first");
  if (command == L"view" && argc > 5) {
    result = View(_wtoi(argv[2]), _wtoi(argv[3]), argv[4], std::wstring(argv[5]) == L"first");
  }
  CoUninitialize();
  return result;
}
