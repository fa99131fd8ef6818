// Times the Netscape cookies cleaner's scan, details view and rewrite at two
// sizes, and the history scan at two sizes, in the application-data folder
// of the prefix it runs in (tools/bench-netscape.sh gives it one of its own).
// Prints one BENCH line per measurement: the large size against the small.
//   netscape_bench.exe [RUNS]
#include <windows.h>

#include <shlobj.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cleaners/browsers/netscape_cookies.h"
#include "cleaners/browsers/netscape_cookies_plugin.h"
#include "cleaners/browsers/netscape_history.h"
#include "htmlview/html_document.h"
#include "htmlview/html_element.h"
#include "tools/bench/bench_support.h"

namespace {

// The cleaner's scan and view, run on this thread.
class BenchPlugin : public CNetscapeCookiesPlugin {
 public:
  using CNetscapeCookiesPlugin::CNetscapeCookiesPlugin;
  // Scan is called directly, so the state is set by hand afterwards. TimeCookies relies on this
  // call coming before RenderDetails on the same object.
  int ScanHere() {
    int result = Scan();
    state = kScanned;
    return result;
  }
};

// Writes everything in one call and treats a short write as a failure. The length must fit a
// DWORD; the largest text here is about 100 MiB.
bool WriteBytes(const std::wstring& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
            written == bytes.size();
  CloseHandle(file);
  return ok;
}

[[noreturn]] void Fail(const std::wstring& file) {
  std::fprintf(stderr, "cannot write %ls\n", file.c_str());
  std::exit(1);
}

std::string Cookies(int lines, int domains) {
  std::string text = "# Netscape HTTP Cookie File\n\n";
  for (int i = 0; i < lines; ++i) {
    text += ".site" + std::to_string(i % domains) +
            ".bench.example\tTRUE\t/\tFALSE\t2147483647\tname" + std::to_string(i) + "\tvalue" +
            std::to_string(i) + "\n";
  }
  return text;
}

std::string History(size_t bytes) {
  std::string text = "// <!-- <mdb:mork:z v=\"1.4\"/> -->\n";
  for (int i = 0; text.size() < bytes; ++i) {
    text += "(8" + std::to_string(i % 16) + "=http://site" + std::to_string(i % 5000) +
            ".bench.example/page" + std::to_string(i) + ".html)(9" + std::to_string(i % 7) +
            "=1234567890123456)\n";
  }
  return text;
}

// Sorts its own copy and takes the upper middle: the third of four values. The list must not be
// empty, which the minimum of three runs ensures.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Everything in `step` is timed. Work that needs untimed preparation before each run, such as the
// cookie rewrite, has its own loop.
template <typename Step>
double Time(int runs, Step step) {
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    double start = Seconds();
    step();
    times.push_back(Seconds() - start);
  }
  return Median(times);
}

struct CookieTimes {
  double scan, details, rewrite;
};

// The order matters: the details view follows a scan by the same plugin, and the rewrite comes
// last because it changes the file the scan reads.
CookieTimes TimeCookies(const std::wstring& file, int lines, int domains, int runs) {
  const std::string text = Cookies(lines, domains);
  // Declared before the plugin, which keeps its address, so that it is destroyed after it.
  QuietOwner owner;
  BenchPlugin plugin(&owner);
  RefPtr<IHTMLDocument> document = IHTMLDocument::Create();
  CookieTimes times{};
  if (!WriteBytes(file, text)) Fail(file);
  times.scan = Time(runs, [&] { plugin.ScanHere(); });
  // Loading the page again gives each run an empty DetailsArea; that small cost is part of the
  // time.
  times.details = Time(runs, [&] {
    document->Load(L"<html><body><div id=DetailsArea></div></body></html>");
    plugin.RenderDetails(document->getElementById(L"DetailsArea"));
  });
  // Every other domain goes.
  auto keep = [](const std::wstring& key) { return key.size() % 2 == 0; };
  std::vector<double> rewrites;
  for (int run = 0; run < runs; ++run) {
    // The previous run has removed cookies, so the full file is put back before the clock starts;
    // otherwise later runs would have less to do.
    WriteBytes(file, text);
    double start = Seconds();
    RewriteCookieFile(file.c_str(), keep, true);
    rewrites.push_back(Seconds() - start);
  }
  times.rewrite = Median(rewrites);
  return times;
}

double TimeHistory(const std::wstring& file, size_t bytes, int runs) {
  if (!WriteBytes(file, History(bytes))) Fail(file);
  // GetNetscapeHistory is given no path, so the file must lie in the profile folder wmain builds.
  // A new map for each run keeps earlier domains from piling up.
  return Time(runs, [] {
    CDomainMap domains;
    GetNetscapeHistory(domains, nullptr);
  });
}

// The large input is ten times the small one, so linear work gives a ratio near 10 and quadratic
// work near 100. The limit of 12 leaves a little room: 0.220 s against 0.020 s is 11 and passes.
void Print(const char* what, double large, double small, int runs) {
  std::printf("%s: %.3f s against %.3f s (ratio %.2f)\n", what, large, small, large / small);
  std::printf("BENCH|%s|%.4f|%.4f|ratio<=12|%d\n", what, large, small, runs);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const int runs = argc > 1 ? std::max(3, _wtoi(argv[1])) : 3;
  wchar_t app_data[MAX_PATH] = L"";
  SHGetSpecialFolderPathW(nullptr, app_data, CSIDL_APPDATA, FALSE);
  std::wstring profile = app_data;
  // Each turn adds one level and creates it, since CreateDirectoryW needs an existing parent. A
  // level that already exists just makes the call fail, which is harmless.
  for (const wchar_t* part : {L"\\Mozilla", L"\\Profiles", L"\\default", L"\\bench.slt"}) {
    profile += part;
    CreateDirectoryW(profile.c_str(), nullptr);
  }
  const std::wstring cookies = profile + L"\\cookies.txt";
  CookieTimes small = TimeCookies(cookies, 20000, 2000, runs);
  CookieTimes large = TimeCookies(cookies, 200000, 20000, runs);
  DeleteFileW(cookies.c_str());
  Print("Netscape cookies scan, 200,000 lines vs 20,000", large.scan, small.scan, runs);
  Print("Netscape cookies details, 20,000 domains vs 2,000", large.details, small.details, runs);
  Print("Netscape cookies rewrite, 200,000 lines vs 20,000", large.rewrite, small.rewrite, runs);

  const std::wstring history = profile + L"\\history.dat";
  double history_small = TimeHistory(history, 10u << 20, runs);
  double history_large = TimeHistory(history, 100u << 20, runs);
  DeleteFileW(history.c_str());
  Print("Netscape history scan, 100 MB vs 10 MB", history_large, history_small, runs);
  return 0;
}
