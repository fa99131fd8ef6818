// The eight browser cleaners on the data of the prefix it runs in (the bench
// scripts seed it), each beside the platform's own plain calls on the same
// data:
//   browser_cleaners_bench scan RUNS  each cleaner's scan and its anchor, RUNS
//                                    times in turn: "BENCH|..." lines (medians)
//   browser_cleaners_bench erase ID   the cleaner's scan, then its erase with
//                                    overwriting, timed: "SECONDS ERASED FAILED"
//   browser_cleaners_bench files ID   the Unix names of the files the anchor's
//                                    fsync floor erases (tools/bench/erase_floor.c
//                                    input; "NAME<TAB>BYTES" for a file written
//                                    anew with BYTES after it)
//   browser_cleaners_bench rest ID    the rest of the anchor's erase (finding
//                                    the files and entries, deleting the
//                                    entries or keys), timed: "SECONDS COUNT"
//   browser_cleaners_bench plain ID   the whole anchor's erase by the
//                                    platform's plain calls in Wine, timed:
//                                    "SECONDS COUNT"
#include <windows.h>

#include <shlobj.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cleaners/browsers/ie_cookies_plugin.h"
#include "cleaners/browsers/ie_file_cache_plugin.h"
#include "cleaners/browsers/ie_forms_autocomplete_plugin.h"
#include "cleaners/browsers/ie_history_plugin.h"
#include "cleaners/browsers/netscape_cache_plugin.h"
#include "cleaners/browsers/netscape_cookies_plugin.h"
#include "cleaners/browsers/netscape_forms_plugin.h"
#include "cleaners/browsers/netscape_history_plugin.h"
#include "cleaners/browsers/netscape_text.h"
#include "tests/support/temp_folder.h"
#include "tools/bench/bench_support.h"
#include "tools/bench/browser_anchors.h"

namespace {

// A cleaner and its anchors: the scan's, and the erase's plan (found by plain
// calls) and the platform's own deletion of the plan's entries or keys.
struct Cleaner {
  const wchar_t* id;
  std::unique_ptr<CPlugin> (*make)(CPluginOwner* owner);
  int (*scan)();
  ErasePlan (*plan)();
  int (*finish)(const ErasePlan& plan);
};

template <typename Plugin>
std::unique_ptr<CPlugin> Make(CPluginOwner* owner) {
  return std::make_unique<Plugin>(owner);
}

std::wstring Folder(int csidl) {
  wchar_t path[MAX_PATH] = L"";
  SHGetSpecialFolderPathW(nullptr, path, csidl, FALSE);
  return path;
}

ErasePlan Existing(const std::vector<std::wstring>& paths) {
  ErasePlan plan;
  for (const std::wstring& path : paths) {
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) plan.files.push_back({path});
  }
  return plan;
}

// One file of each profile, read.
template <bool kFirefox>
int ReadEach(const wchar_t* name) {
  int read = 0;
  for (const std::wstring& profile : PlainProfiles(kFirefox)) {
    read += ReadFileBytes(profile + name).empty() ? 0 : 1;
  }
  return read;
}

std::vector<std::wstring> HistoryFiles() {
  std::vector<std::wstring> files;
  for (const std::wstring& profile : PlainProfiles(true)) files.push_back(profile + L"History.dat");
  return files;
}

std::vector<std::wstring> CacheFolderFiles() {
  std::vector<std::wstring> files;
  for (const std::wstring& profile : PlainProfiles(false)) {
    for (const wchar_t* cache : {L"Cache", L"Cache.Trash"}) {
      for (std::wstring& file : FilesIn(profile + cache)) files.push_back(std::move(file));
    }
  }
  return files;
}

// The files the profiles' preferences name for sign-ons and form data.
std::vector<std::wstring> FormFiles(bool read) {
  std::vector<std::wstring> files;
  for (const std::wstring& profile : PlainProfiles(false)) {
    for (const wchar_t* prefs : {L"user.js", L"prefs.js"}) {
      std::string text = ReadFileBytes(profile + prefs);
      for (const char* name : {"signon.SignonFileName", "wallet.SchemaValueFileName"}) {
        std::wstring file = PrefFile(profile, text, name);
        if (file.empty()) continue;
        if (read) ReadFileBytes(file);
        files.push_back(file);
      }
    }
  }
  return files;
}

// Each profile's cookies file, rewritten without a cookie (no list keeps one here).
ErasePlan CookieFiles() {
  ErasePlan plan;
  for (const std::wstring& profile : PlainProfiles(true)) {
    std::wstring path = profile + L"cookies.txt";
    std::string bytes = ReadFileBytes(path);
    if (bytes.empty()) continue;
    auto kept = RewriteCookieText(bytes, [](const std::wstring&) { return false; });
    plan.files.push_back({path, static_cast<long long>(kept.kept.size())});
  }
  return plan;
}

int NothingMore(const ErasePlan&) { return 0; }

const Cleaner kCleaners[] = {
    {L"IEHistory", &Make<CIEHistoryPlugin>, [] { return PlainUrlCacheScan(L"Visited:"); },
     [] { return UrlCachePlan(L"Visited:"); },
     [](const ErasePlan& plan) { return PlainUrlCacheDelete(plan, Folder(CSIDL_HISTORY)); }},
    {L"IECookies", &Make<CIECookiesPlugin>, [] { return PlainUrlCacheScan(L"Cookie:"); },
     [] { return UrlCachePlan(L"Cookie:"); },
     [](const ErasePlan& plan) { return PlainUrlCacheDelete(plan, L""); }},
    {L"IEFileCache", &Make<CIEFileCachePlugin>, [] { return PlainUrlCacheScan(nullptr); },
     [] { return UrlCachePlan(nullptr); },
     [](const ErasePlan& plan) { return PlainUrlCacheDelete(plan, Folder(CSIDL_INTERNET_CACHE)); }},
    {L"IEFormsAutocomplete", &Make<CIEFormsAutocompletePlugin>, &PlainFormsScan,
     [] { return ErasePlan(); }, [](const ErasePlan&) { return PlainFormsDelete(); }},
    {L"NetscapeHistory", &Make<CNetscapeHistoryPlugin>,
     [] { return ReadEach<true>(L"history.dat"); }, [] { return Existing(HistoryFiles()); },
     &NothingMore},
    {L"NetscapeCookies", &Make<CNetscapeCookiesPlugin>,
     [] { return ReadEach<true>(L"cookies.txt"); }, &CookieFiles, &NothingMore},
    {L"NetscapeFileCache", &Make<CNetscapeFileCachePlugin>,
     [] { return static_cast<int>(CacheFolderFiles().size()); },
     [] { return Existing(CacheFolderFiles()); }, &NothingMore},
    {L"NetscapeFormsManager", &Make<CNetscapeFormsManagerPlugin>,
     [] { return static_cast<int>(FormFiles(true).size()); },
     [] { return Existing(FormFiles(false)); }, &NothingMore},
};

class OverwritingOwner : public QuietOwner {
 public:
  OptionMap GetOptions() override { return {{L"Owerwrite", L"1"}}; }
};

const Cleaner* Find(const wchar_t* id) {
  for (const Cleaner& cleaner : kCleaners) {
    if (!wcscmp(cleaner.id, id)) return &cleaner;
  }
  return nullptr;
}

int Scans(int runs) {
  for (const Cleaner& cleaner : kCleaners) {
    OverwritingOwner owner;
    std::unique_ptr<CPlugin> plugin = cleaner.make(&owner);
    std::vector<double> ours, anchors;
    // The first of each is untimed: both sides find the system's libraries loaded.
    int read = cleaner.scan(), result = plugin->Scan();
    for (int run = 0; run < runs; ++run) {
      anchors.push_back(TimedBatch([&] { read = cleaner.scan(); }));
      ours.push_back(TimedBatch([&] { result = plugin->Scan(); }));
    }
    std::printf("%ls: scan result %d; the anchor read %d items\n", cleaner.id, result, read);
    std::printf("BENCH|sample x10 %ls scan vs plain calls|%.6f|%.6f|ratio<=1.5|%d\n", cleaner.id,
                Median(ours), Median(anchors), runs);
  }
  return 0;
}

int Erase(const Cleaner& cleaner) {
  OverwritingOwner owner;
  std::unique_ptr<CPlugin> plugin = cleaner.make(&owner);
  plugin->Scan();
  int result = 0;
  double seconds = Timed([&] { result = plugin->Erase(); });
  PluginStatistics stats = plugin->GetStatistics();
  std::printf("%.6f %d %d\n", seconds, static_cast<int>(stats.LastNum),
              static_cast<int>(stats.FailedNum));
  return result == kResultDone ? 0 : 1;
}

std::string UnixName(const std::wstring& path) {
  using Convert = char*(CDECL*)(const wchar_t*);
  static auto convert = reinterpret_cast<Convert>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  char* name = convert ? convert(path.c_str()) : nullptr;
  if (!name) return {};
  std::string text = name;
  HeapFree(GetProcessHeap(), 0, name);
  return text;
}

int Files(const Cleaner& cleaner) {
  for (const ErasePlan::File& file : cleaner.plan().files) {
    std::string name = UnixName(file.path);
    if (file.rewritten < 0) {
      std::printf("%s\n", name.c_str());
    } else {
      std::printf("%s\t%lld\n", name.c_str(), file.rewritten);
    }
  }
  return 0;
}

// The anchor's part beside the native floor: finding the plan and the
// platform's deletion of its entries; with `files`, the files' overwrite and
// deletion by the platform's plain calls too.
int Anchor(const Cleaner& cleaner, bool files) {
  int done = 0;
  double seconds = Timed([&] {
    ErasePlan plan = cleaner.plan();
    if (files) PlainFileErase(plan);
    done = cleaner.finish(plan);
  });
  std::printf("%.6f %d\n", seconds, done);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::wstring mode = argc > 1 ? argv[1] : L"";
  if (mode == L"scan" && argc > 2) return Scans(_wtoi(argv[2]));
  const Cleaner* cleaner = argc > 2 ? Find(argv[2]) : nullptr;
  if (cleaner && mode == L"erase") return Erase(*cleaner);
  if (cleaner && mode == L"files") return Files(*cleaner);
  if (cleaner && mode == L"rest") return Anchor(*cleaner, false);
  if (cleaner && mode == L"plain") return Anchor(*cleaner, true);
  std::fprintf(stderr, "usage: browser_cleaners_bench scan RUNS | erase|files|rest|plain ID\n");
  return 2;
}
