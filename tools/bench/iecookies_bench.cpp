// Times the cookie cleaner's details view, list flags included, for 2,000 and
// 20,000 cookie domains against black and white lists of 20,000 lines each:
//   iecookies_bench.exe [RUNS]   (default 5)
// Prints each median and their ratio, then one BENCH line.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cleaners/browsers/ie_cookies_plugin.h"
#include "cleaners/browsers/web_lists.h"
#include "htmlview/html_document.h"
#include "htmlview/html_element.h"
#include "tools/bench/bench_support.h"

namespace {

constexpr int kListLines = 20000;

using BenchPlugin = ScannedCleaner<CIECookiesPlugin>;

std::wstring Host(int number) { return L"site" + std::to_wstring(number) + L".bench.example"; }

// Every tenth domain of the map is on the black list, every tenth one after
// it on the white list; the rest of each list names domains not found. The
// files' order, not sorted.
void FillLists() {
  DomainLines& black = GetBlackList().lines;
  DomainLines& white = GetWhiteList().lines;
  black.clear();
  white.clear();
  for (int line = 0; line < kListLines; ++line) {
    black.push_back(Host(line * 10));
    white.push_back(Host(line * 10 + 1));
  }
}

CDomainMap CookieMap(int domains) {
  CDomainMap map;
  for (int d = 0; d < domains; ++d) {
    for (int cookie = 0; cookie <= d % 3; ++cookie) {
      map.AddItem(Host(d), 1, L"Cookie:user@" + Host(d) + L"/" + std::to_wstring(cookie), L"", 100,
                  0, {});
    }
  }
  return map;
}

double ViewSeconds(BenchPlugin& plugin) {
  RefPtr<IHTMLDocument> document = IHTMLDocument::Create();
  document->Load(L"<html><body><div id=DetailsArea></div></body></html>");
  double start = Seconds();
  plugin.RenderDetails(document->getElementById(L"DetailsArea"));
  return Seconds() - start;
}

double MedianViewSeconds(BenchPlugin& plugin, int domains, int runs) {
  plugin.Use(CookieMap(domains));
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) times.push_back(ViewSeconds(plugin));
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  int runs = argc > 1 ? _wtoi(argv[1]) : 5;
  if (runs < 3) return 2;
  FillLists();
  QuietOwner owner;
  BenchPlugin plugin(&owner, &CompareDomainsByCount);
  double small = MedianViewSeconds(plugin, 2000, runs);
  double large = MedianViewSeconds(plugin, 20000, runs);
  std::printf("cookie details  2000 domains: %8.3f s (median of %d)\n", small, runs);
  std::printf("cookie details 20000 domains: %8.3f s (median of %d)\n", large, runs);
  std::printf("ratio 20000/2000: %.2f (linear: 10)\n", large / small);
  std::printf(
      "BENCH|cookie details view with list flags, 20000 vs 2000 domains|%.4f|%.4f|ratio<=12|%d\n",
      large, small, runs);
  // The lists are the benchmark's own: nothing is saved.
  GetWhiteList().noSaveAtExit = true;
  RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kPluginsKey, L"IECookies");
  return 0;
}
