// Times the Windows recent-documents cleaner against the Recent folder of
// its prefix: the scan and the details view for 2,000 and 20,000 shortcuts,
// and the erase of 20,000 shortcuts against the least an erase must do (the
// same overwrite, flush and delete of copies of those files). Prints each
// median of three runs and one BENCH line per measurement:
//   recent_docs_bench.exe
// Run it in a prefix of its own (tools/bench-recent.sh): it empties that
// prefix's Recent folder.
#include <windows.h>

#include <objbase.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "cleaners/system/win_rec_used_plugin.h"
#include "cleaners/system/windows_recent_docs.h"
#include "htmlview/html_document.h"
#include "htmlview/html_element.h"
#include "tests/support/recent_links.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr int kRuns = 3;
constexpr int kSmall = 2000;
constexpr int kLarge = 20000;

double Seconds() {
  LARGE_INTEGER now, frequency;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

class QuietOwner : public CPluginOwner {
 public:
  CString GetLanguage() override { return L"English"; }
  OptionMap GetOptions() override { return {}; }
  void PostProgress(const CString&, int, int, const std::wstring&) override {}
  void NotifyScanDone(const CString&, int) override {}
  void NotifyEraseDone(const CString&, int) override {}
};

// The cleaner with a given list, as a scan would leave it.
class BenchPlugin : public CWinRecUsedPlugin {
 public:
  using CWinRecUsedPlugin::CWinRecUsedPlugin;
  void Use(const RecentDocList& docs) {
    documents = docs;
    state = kScanned;
  }
};

// `count` copies of one saved shortcut in `folder`, named link00000.lnk...
bool Fill(const std::wstring& folder, const std::wstring& model, int count) {
  for (int i = 0; i < count; ++i) {
    wchar_t name[32];
    swprintf(name, 32, L"\\link%05d.lnk", i);
    if (!CopyFileW(model.c_str(), (folder + name).c_str(), FALSE)) return false;
  }
  return true;
}

// Overwrites each file once with 0xFF, flushes and deletes it.
bool EraseFloor(const std::wstring& folder, int count) {
  for (int i = 0; i < count; ++i) {
    wchar_t name[32];
    swprintf(name, 32, L"\\link%05d.lnk", i);
    const std::wstring path = folder + name;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size = {};
    GetFileSizeEx(file, &size);
    std::string bytes(static_cast<size_t>(size.QuadPart), '\xFF');
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    FlushFileBuffers(file);
    CloseHandle(file);
    if (!DeleteFileW(path.c_str())) return false;
  }
  return true;
}

void Bench(const char* what, double project, double anchor, const char* goal) {
  std::printf("BENCH|%s|%.4f|%.4f|%s|%d\n", what, project, anchor, goal, kRuns);
}

}  // namespace

int wmain() {
  // Each figure shows as soon as it is known.
  setvbuf(stdout, nullptr, _IONBF, 0);
  CoInitialize(nullptr);
  const std::wstring recent = RecentFolder();
  TempFolder work;
  const std::wstring model = work.Child(L"model.lnk");
  const std::wstring target = work.Child(L"document.txt");
  if (recent.empty() || !WriteFileBytes(target, "document") || !SaveShortcut(model, target)) {
    std::fprintf(stderr, "no Recent folder or no shortcut\n");
    return 1;
  }
  QuietOwner owner;
  BenchPlugin plugin(&owner);
  RefPtr<IHTMLDocument> page = IHTMLDocument::Create();

  double scan[2] = {}, view[2] = {};
  RecentDocList large;
  for (int size : {kSmall, kLarge}) {
    RemoveTree(recent);
    CreateDirectoryW(recent.c_str(), nullptr);
    if (!Fill(recent, model, size)) return 1;
    std::vector<double> scans, views;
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
    }
    const int at = size == kSmall ? 0 : 1;
    scan[at] = Median(scans);
    view[at] = Median(views);
    std::printf("scan %5d links: %8.3f s (%zu listed)   details view: %8.3f s\n", size, scan[at],
                docs.size(), view[at]);
    if (size == kLarge) large = docs;
  }

  std::vector<double> erases, floors;
  const std::wstring copies = work.Child(L"copies");
  CreateDirectoryW(copies.c_str(), nullptr);
  for (int run = 0; run < kRuns; ++run) {
    if (run > 0 && !Fill(recent, model, kLarge)) return 1;
    double start = Seconds();
    const bool erased = ClearWindowsRecentDocs(true, large, nullptr, nullptr);
    erases.push_back(Seconds() - start);
    if (!Fill(copies, model, kLarge)) return 1;
    start = Seconds();
    const bool floored = EraseFloor(copies, kLarge);
    floors.push_back(Seconds() - start);
    if (!erased || !floored) {
      std::fprintf(stderr, "erase failed\n");
      return 1;
    }
  }
  std::printf("erase %d links: %8.3f s   floor (overwrite, flush, delete): %8.3f s\n", kLarge,
              Median(erases), Median(floors));

  Bench("Windows recent documents: scan of 20,000 vs 2,000 links", scan[1], scan[0], "ratio<=11");
  Bench("Windows recent documents: details view of 20,000 vs 2,000 links", view[1], view[0],
        "ratio<=11");
  Bench("Windows recent documents: erase of 20,000 links vs fsync floor", Median(erases),
        Median(floors), "ratio<=1.3");
  CoUninitialize();
  return 0;
}
