// Times the custom cleaners: the start-up with 100 and 1,000 ".pld" files,
// a registry tree rule's count and delete over 200 keys with 2,000 values and
// over 2,000 keys with 20,000 values (the delete also beside RegDeleteTreeW),
// each figure the median of three runs (the tree's of five samples); and, on
// its own command, the details of a number of rules. One BENCH line per
// measurement. Run it in a prefix of its own (tools/bench-custom.sh).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/custom_plugin.h"
#include "engine/progress_reporter.h"
#include "htmlview/html_document.h"
#include "htmlview/html_element.h"
#include "services/reg_values.h"
#include "tests/support/pld_writer.h"
#include "tools/bench/bench_support.h"
#include "tools/bench/taking_turns.h"
#include "ui/ui_controller.h"

namespace {

constexpr int kRuns = 3;
// Ten times the work within one and a half times ten times the time.
constexpr char kLinear[] = "ratio<=15";
constexpr wchar_t kTreeKey[] = L"SOFTWARE\\QuentorEraserBench\\Tree";

// The median time of the runs; `prepare` runs untimed before each.
double MedianTime(const std::function<void()>& prepare, const std::function<void()>& work) {
  std::vector<double> times;
  for (int run = 0; run < kRuns; ++run) {
    prepare();
    times.push_back(Timed(work));
  }
  return Median(times);
}

void Line(const char* measurement, double project, double anchor, const char* goal,
          int runs = kRuns) {
  std::printf("BENCH|%s|%.4f|%.4f|%s|%d\n", measurement, project, anchor, goal, runs);
  std::fflush(stdout);
}

std::wstring MakeFolder(const std::wstring& name) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  std::wstring folder = std::wstring(temp) + name;
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder;
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

// The program's start-up from its cleaners' side: the controller with a
// "CustomPlugins" folder of `count` files in the current folder.
double StartUp(int count) {
  std::wstring folder = MakeFolder(L"qe-bench-start-" + std::to_wstring(count));
  std::wstring plugins = folder + L"\\CustomPlugins";
  CreateDirectoryW(plugins.c_str(), nullptr);
  PldFile file;
  file.files = {{"C:\\bench\\a.txt", 0}, {"[PATH_SYS_TEMP]bench", 3, "*.log"}};
  file.keys = {{"Software\\Bench", "MRU*", static_cast<int32_t>(0x80000001), 2, "MRU*"}};
  std::string bytes = WritePld(file);
  for (int i = 0; i < count; ++i) {
    WriteBytes(plugins + L"\\plugin" + std::to_wstring(i) + L".pld", bytes);
  }
  SetCurrentDirectoryW(folder.c_str());
  size_t loaded = 0;
  double time =
      MedianTime([] {},
                 [&] {
                   CUIController controller(nullptr, [](CUIController&) { return PluginList(); });
                   loaded = controller.GetPlugins().size();
                 });
  if (loaded != static_cast<size_t>(count)) std::printf("loaded %zu of %d\n", loaded, count);
  return time;
}

// The tree figures are medians of this many samples. In each sample the small
// tree's work is done on a batch of trees, so that both sizes are timed over
// spans of about the same length, and the sides take turns going first: both
// see the same load on the machine and the same registry.
constexpr int kTreeSamples = 5;
constexpr int kSmallBatch = 10;
constexpr int kSmallKeys = 200;
constexpr int kLargeKeys = 2000;
constexpr int kValuesPerKey = 10;

std::wstring TreeKey(const std::wstring& name) { return std::wstring(kTreeKey) + L"\\" + name; }

std::wstring SmallTree(int index) { return TreeKey(L"small" + std::to_wstring(index)); }

void FillTree(const std::wstring& tree, int keys) {
  for (int k = 0; k < keys; ++k) {
    std::wstring key = tree + L"\\g" + std::to_wstring(k / 50) + L"\\k" + std::to_wstring(k);
    HKEY opened = nullptr;
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                    &opened, nullptr);
    for (int v = 0; v < kValuesPerKey; ++v) {
      std::wstring name = L"MRU" + std::to_wstring(v);
      RegSetValueExW(opened, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(L"x"), 4);
    }
    RegCloseKey(opened);
  }
}

// Runs the timed sides of one sample, starting with side `first`.
void TakeTurns(int first, const std::vector<std::function<void()>>& sides) {
  for (size_t i = 0; i < sides.size(); ++i) sides[(first + i) % sides.size()]();
}

// What "reg delete /f" does, without starting a process for it.
void PlainDeleteTree(const std::wstring& tree) { RegDeleteTreeW(HKEY_LOCAL_MACHINE, tree.c_str()); }

bool TreesGone() {
  HKEY trees = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kTreeKey, 0, KEY_READ, &trees) != ERROR_SUCCESS) {
    return true;
  }
  DWORD subkeys = 0;
  RegQueryInfoKeyW(trees, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr,
                   nullptr, nullptr, nullptr);
  RegCloseKey(trees);
  return subkeys == 0;
}

struct TreeTimes {
  double count_small;
  double count_large;
  double erase_small;
  double erase_large;
  double plain_delete;
};

TreeTimes Tree() {
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  CProgressReporter reporter(nullptr, L"", event);
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, kTreeKey);

  int counted = 0;
  auto count = [&](const std::wstring& tree) {
    CountMatchingRegValuesRecursive(HKEY_LOCAL_MACHINE, tree.c_str(), L"MRU*", &counted, &reporter);
  };
  auto count_small = [&] {
    for (int i = 0; i < kSmallBatch; ++i) count(SmallTree(0));
  };
  std::wstring large = TreeKey(L"large");
  FillTree(SmallTree(0), kSmallKeys);
  FillTree(large, kLargeKeys);
  // Untimed, once each: the first walk after a fill pays for it.
  count_small();
  count(large);
  std::vector<double> small_counts, large_counts;
  counted = 0;
  for (int sample = 0; sample < kTreeSamples; ++sample) {
    TakeTurns(sample, {[&] { small_counts.push_back(Timed(count_small) / kSmallBatch); },
                       [&] { large_counts.push_back(Timed([&] { count(large); })); }});
  }
  int expected = kTreeSamples * (kSmallBatch * kSmallKeys + kLargeKeys) * kValuesPerKey;
  if (counted != expected) std::printf("counted %d of %d\n", counted, expected);
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, kTreeKey);

  auto erase = [&](const std::wstring& tree) {
    DeleteMatchingRegValuesRecursive(HKEY_LOCAL_MACHINE, tree.c_str(), L"MRU*", &reporter, nullptr);
  };
  auto erase_small = [&] {
    for (int i = 0; i < kSmallBatch; ++i) erase(SmallTree(i));
  };
  std::wstring copy = TreeKey(L"copy");
  std::vector<double> small_erases, large_erases, plain_deletes;
  for (int sample = 0; sample < kTreeSamples; ++sample) {
    for (int i = 0; i < kSmallBatch; ++i) FillTree(SmallTree(i), kSmallKeys);
    FillTree(large, kLargeKeys);
    FillTree(copy, kLargeKeys);
    TakeTurns(sample, {[&] { small_erases.push_back(Timed(erase_small) / kSmallBatch); },
                       [&] { large_erases.push_back(Timed([&] { erase(large); })); },
                       [&] { plain_deletes.push_back(Timed([&] { PlainDeleteTree(copy); })); }});
    if (!TreesGone()) std::printf("the trees were not all deleted\n");
  }
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, kTreeKey);
  CloseHandle(event);
  return {Median(small_counts), Median(large_counts), Median(small_erases), Median(large_erases),
          Median(plain_deletes)};
}

// The cleaner with `count` rules, as a scan would leave it.
class BenchPlugin : public CCustomPlugin {
 public:
  BenchPlugin(CPluginOwner* owner, int count) : CCustomPlugin(owner) {
    for (int i = 0; i < count; ++i) {
      CPluginFileRule rule;
      rule.type = kFolderFiles;
      rule.expandedPath = L"C:\\bench\\folder" + std::to_wstring(i);
      rule.mask = L"*.log";
      data.fileRules.push_back(rule);
      CPluginRegRule key;
      key.type = 0;
      key.key = L"Software\\Bench\\Key" + std::to_wstring(i);
      key.valueName = L"Value";
      data.regRules.push_back(key);
    }
    state = kScanned;
  }
};

// The details of `count` rules, each render into the page loaded afresh, in
// turns with the process of `partner` rules: "DETAILS| <seconds>...".
int Details(int count, int renders, const std::wstring& partner, bool first) {
  QuietOwner owner;
  BenchPlugin plugin(&owner, count);
  RefPtr<IHTMLDocument> document = IHTMLDocument::Create();
  TakingTurns turns(std::to_wstring(count), partner, first);
  return RenderInTurns(turns, renders, "DETAILS", [&] {
    document->Load(L"<html><body><div id=D></div></body></html>");
    double start = Seconds();
    plugin.RenderDetails(document->getElementById(L"D"));
    return Seconds() - start;
  });
}

}  // namespace

// "details COUNT RENDERS PARTNER first|second": the details alone (tools/bench-custom.sh
// times 1,000 and 10,000 rules in two such processes).
int wmain(int argc, wchar_t** argv) {
  if (argc > 5 && std::wstring(argv[1]) == L"details") {
    return Details(_wtoi(argv[2]), _wtoi(argv[3]), argv[4], std::wstring(argv[5]) == L"first");
  }
  double start_small = StartUp(100);
  double start_large = StartUp(1000);
  Line("custom start-up, 1000 vs 100 .pld files (s)", start_large, start_small, kLinear);

  TreeTimes tree = Tree();
  Line("custom tree count, 20000 vs 2000 values (s)", tree.count_large, tree.count_small, kLinear,
       kTreeSamples);
  Line("custom tree delete, 20000 vs 2000 values (s)", tree.erase_large, tree.erase_small, kLinear,
       kTreeSamples);
  // RegDeleteTreeW drops whole keys; the rule lists, matches and deletes each
  // value, checks each key for a link and for being empty.
  Line("custom tree delete vs RegDeleteTreeW, 20000 values (s)", tree.erase_large,
       tree.plain_delete, "ratio<=4", kTreeSamples);
  return 0;
}
