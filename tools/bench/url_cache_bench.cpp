// Fills the URL cache, scans it the way the cache cleaner does, builds its
// details view, and prints how long each step took:
//   url_cache_bench.exe [ENTRIES] [DOMAINS]   (default 20000 over 2000)
//   url_cache_bench.exe fill ENTRIES DOMAINS  the filling alone
// Run it in a prefix of its own (tools/bench-url-cache.sh, which erases what
// it made). Besides its own lines it prints "BENCH|..." lines (medians) for
// tools/bench.sh.
#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "cleaners/browsers/ie_file_cache_plugin.h"
#include "cleaners/browsers/url_cache.h"
#include "engine/stats_sink.h"
#include "htmlview/html_document.h"
#include "htmlview/html_element.h"
#include "tools/bench/bench_support.h"
#include "tools/bench/url_cache_walk.h"

namespace {

using BenchPlugin = ScannedCleaner<CIEFileCachePlugin>;

std::wstring Host(int domain) { return L"site" + std::to_wstring(domain) + L".bench.example"; }

std::wstring Url(int domain, int entry) {
  return L"http://" + Host(domain) + L"/page" + std::to_wstring(entry) + L".htm";
}

// The cache names the file for the URL, the file is filled with `size` bytes, and the commit then
// ties the two together. False when the entry, its file or the commit is refused.
bool Commit(const std::wstring& url, int size) {
  wchar_t file[MAX_PATH] = L"";
  if (!CreateUrlCacheEntryW(url.c_str(), static_cast<DWORD>(size), L"htm", file, 0)) return false;
  // CREATE_ALWAYS works whether or not a file of that name is there already.
  HANDLE handle = CreateFileW(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  std::string bytes(static_cast<size_t>(size), 'b');
  DWORD written = 0;
  WriteFile(handle, bytes.data(), static_cast<DWORD>(size), &written, nullptr);
  // Opened without sharing, the file can't be opened by others until this handle is closed, so
  // that comes before the commit.
  CloseHandle(handle);
  FILETIME zero = {};
  return CommitUrlCacheEntryW(url.c_str(), file, zero, zero, NORMAL_CACHE_ENTRY, nullptr, 0, L"htm",
                              nullptr) != FALSE;
}

// Ten items a domain, so 20000 domains hold 200000. The item size follows the domain: domain 1000
// gets 100 + 23 = 123, and domains 977 apart tie.
CDomainMap SyntheticMap(int domains) {
  CDomainMap map;
  for (int d = 0; d < domains; ++d) {
    for (int e = 0; e < 10; ++e) {
      map.AddItem(Host(d), 1, Url(d, e), L"", static_cast<uint32_t>(100 + d % 977), 1, {});
    }
  }
  return map;
}

constexpr int kRuns = 5;
constexpr int kScanRuns = 3;

// Only the render is timed. The plugin is shared by all renders, so each call hands it its map
// again, and a fresh page keeps earlier rows out.
double ViewSeconds(BenchPlugin& plugin, const CDomainMap& map, size_t* html_length) {
  plugin.Use(map);
  RefPtr<IHTMLDocument> document = IHTMLDocument::Create();
  document->Load(L"<html><body><div id=DetailsArea></div></body></html>");
  double start = Seconds();
  plugin.RenderDetails(document->getElementById(L"DetailsArea"));
  // Taken before the length is read, since turning the area into text is not part of the render.
  double seconds = Seconds() - start;
  *html_length =
      static_cast<size_t>(document->getElementById(L"DetailsArea")->get_innerHTML().GetLength());
  return seconds;
}

// Deals the entries round the domains, so no URL comes twice. With 2000 domains, entry 2001 goes
// to domain 1 as page 1, with 100 + 201 = 301 bytes. Stops at the first failure.
bool Fill(int entries, int domain_count) {
  double start = Seconds();
  for (int i = 0; i < entries; ++i) {
    if (!Commit(Url(i % domain_count, i / domain_count), 100 + i % 900)) {
      std::fwprintf(stderr, L"commit %d failed: %lu\n", i, GetLastError());
      return false;
    }
  }
  std::printf("commit:     %8.3f s  %d entries over %d domains (setup)\n", Seconds() - start,
              entries, domain_count);
  return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  bool fill_only = argc > 1 && std::wstring(argv[1]) == L"fill";
  // Drops the word "fill", so that ENTRIES and DOMAINS are read from the same places in both
  // forms.
  if (fill_only) --argc, ++argv;
  int entries = argc > 1 ? _wtoi(argv[1]) : 20000;
  int domain_count = argc > 2 ? _wtoi(argv[2]) : 2000;
  // _wtoi gives 0 for text that is no number; a domain count of 0 would make Fill divide by zero.
  if (entries <= 0 || domain_count <= 0) return 2;
  if (!Fill(entries, domain_count)) return 1;
  if (fill_only) return 0;

  int enumerated = CountUrlCache(nullptr);  // the cache's index is read once, before timing
  CDomainMap map;
  int scanned = 0;
  const std::vector<double> scan_medians = MediansInTurns(
      kScanRuns, {[&] { return Timed([&] { enumerated = CountUrlCache(nullptr); }); },
                  [&] {
                    // Emptied outside the clock, so each scan starts from nothing and the last one
                    // leaves the map that is rendered below.
                    map.clear();
                    return Timed([&] { scanned = ScanIECache(map, nullptr); });
                  }});
  // The medians come in the order of the sides above: enumeration, then scan.
  const double enumerate_time = scan_medians[0];
  const double scan_time = scan_medians[1];
  std::printf("enumerate:  %8.3f s  %d entries (FindFirst/FindNextUrlCacheEntryW alone)\n",
              enumerate_time, enumerated);
  std::printf("scan:       %8.3f s  %zu domains, result %d\n", scan_time, map.size(), scanned);
  std::printf("BENCH|cache scan %d entries vs enumeration|%.3f|%.3f|ratio<=1.5|%d\n", entries,
              scan_time, enumerate_time, kScanRuns);

  QuietOwner owner;
  BenchPlugin plugin(&owner, &CompareDomainsBySize);
  size_t length = 0;
  double scanned_view = ViewSeconds(plugin, map, &length);
  std::printf("view:       %8.3f s  %zu domains, %zu characters\n", scanned_view, map.size(),
              length);

  // The sizes take turns, one render of each a run.
  const int sizes[] = {2000, 5000, 10000, 20000};
  const size_t count = std::size(sizes);
  // Filled completely before the renders take pointers into it; growing it later could move the
  // maps.
  std::vector<CDomainMap> synthetic;
  for (int domains : sizes) synthetic.push_back(SyntheticMap(domains));
  std::vector<std::function<double()>> renders;
  for (const CDomainMap& map_of_size : synthetic) {
    // The pointer is what the lambda copies, not a map of up to 20000 domains.
    const CDomainMap* sized = &map_of_size;
    renders.push_back([&plugin, &length, sized] { return ViewSeconds(plugin, *sized, &length); });
  }
  const std::vector<double> medians = MediansInTurns(kRuns, renders);
  double small = 0, large = 0;
  for (size_t size = 0; size < count; ++size) {
    std::printf("view %5d: %8.3f s  (median of %d)\n", sizes[size], medians[size], kRuns);
    // Picked by value, so the order of `sizes` is free, but 2000 and 20000 must both stay in it
    // for the ratio below.
    if (sizes[size] == 2000) small = medians[size];
    if (sizes[size] == 20000) large = medians[size];
  }
  std::printf("view time ratio 20000/2000 domains: %.2f (linear: 10)\n", large / small);
  // Ten times the sites at linear cost gives 10, so the limit leaves a tenth on top: 0.020 s
  // against 0.210 s is 10.5 and within it.
  std::printf("BENCH|cache details view 20000 vs 2000 sites|%.4f|%.4f|ratio<=11|%d\n", large, small,
              kRuns);

  RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kPluginsKey, L"IEFileCache");
  return 0;
}
