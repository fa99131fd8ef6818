// Times the system and custom cleaners on the sample machine, which
// tools/bench-sample-system.sh seeds scaled up, against the platform's own
// calls on the same data. Run from the folder that holds "html":
//   sample_system_bench.exe scan RUNS PLD     one BENCH line per cleaner: the
//                                             medians of its scans and of the
//                                             plain reads of the same data
//   sample_system_bench.exe erase ID PLD      "ERASE|seconds|result": the
//                                             cleaner's erase after a scan
//   sample_system_bench.exe anchor ID PLD LIST [wine]
//                                             "ANCHOR|seconds|pattern": the
//                                             plain walk of what the erase
//                                             removes; LIST gets the files
//                                             the fsync floor is to erase.
//                                             With "wine", the floor's work
//                                             and the plain calls after it
//                                             are done and timed here
//   sample_system_bench.exe after ID PLD         "AFTER|seconds": the plain calls
//                                             the floor leaves to the platform
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cleaners/system/message_history_plugin.h"
#include "cleaners/system/ms_office_rec_used_plugin.h"
#include "cleaners/system/recycle_bin_plugin.h"
#include "cleaners/system/win_rec_used_plugin.h"
#include "engine/custom_plugin.h"
#include "tools/bench/bench_support.h"
#include "tools/bench/plain_files.h"
#include "tools/bench/plain_system_calls.h"

#include <shlobj.h>

namespace {

// The options of the sample's run: overwriting on.
class OverwritingOwner : public QuietOwner {
 public:
  OptionMap GetOptions() override { return {{L"Owerwrite", L"1"}}; }
};

// The scan's closing pause is a fixed wait, not work: left out.
class HistoryPlugin : public CMessageHistoryPlugin {
 public:
  explicit HistoryPlugin(CPluginOwner* owner) : CMessageHistoryPlugin(owner) { scanPauseMs = 0; }
};

std::unique_ptr<CPlugin> MakeCleaner(const std::wstring& id, const std::wstring& pld,
                                     CPluginOwner* owner) {
  if (id == L"WinRecUsed") return std::make_unique<CWinRecUsedPlugin>(owner);
  if (id == L"MSOfficeRecUsed") return std::make_unique<CMSOfficeRecUsedPlugin>(owner);
  if (id == L"MessageHistory") return std::make_unique<HistoryPlugin>(owner);
  if (id == L"RecycleBin") return std::make_unique<CRecycleBinPlugin>(owner);
  auto custom = std::make_unique<CCustomPlugin>(owner);
  if (!custom->LoadFromFile(pld)) return nullptr;
  return custom;
}

// The files the custom cleaner's file rules name, by a plain walk.
void CustomRuleFiles(const std::wstring& pld, std::vector<std::wstring>* files) {
  OverwritingOwner owner;
  CCustomPlugin custom(&owner);
  if (!custom.LoadFromFile(pld)) return;
  for (const CPluginFileRule& rule : custom.GetData().fileRules) {
    if (rule.type == 0) {
      if (GetFileAttributesW(rule.path.c_str()) != INVALID_FILE_ATTRIBUTES) {
        files->push_back(rule.path);
      }
    } else {
      PlainTreeFiles(rule.path, rule.mask.c_str(), rule.exclusions, files);
    }
  }
}

// What the erase of the cleaner overwrites and deletes, by plain walks; the
// pattern the floor writes. The history erase deletes without overwriting:
// its files are deleted here and none are left to the floor.
int AnchorWalk(const std::wstring& id, const std::wstring& pld, std::vector<std::wstring>* files) {
  if (id == L"WinRecUsed") {
    PlainTreeFiles(ShellFolderPath(CSIDL_RECENT), L"*", {}, files);
    return 0;
  }
  if (id == L"MSOfficeRecUsed") {
    PlainTreeFiles(ShellFolderPath(CSIDL_APPDATA) + L"\\Microsoft\\Office\\Recent", L"*", {},
                   files);
    return 1;
  }
  if (id == L"MessageHistory") {
    std::vector<std::wstring> history;
    PlainHistoryFiles(&history);
    for (const std::wstring& path : history) DeleteFileW(path.c_str());
    return 0;
  }
  if (id == L"RecycleBin") {
    for (const std::wstring& root : PlainFixedDrives()) {
      for (const wchar_t* bin : {L"RECYCLER", L"Recycled"}) {
        PlainTreeFiles(root + bin, L"*", {}, files);
      }
    }
    return 1;
  }
  CustomRuleFiles(pld, files);
  return 1;
}

size_t PlainRead(const std::wstring& id, const std::wstring& pld) {
  std::vector<std::wstring> files;
  if (id == L"WinRecUsed") return PlainReadRecentLinks();
  if (id == L"MSOfficeRecUsed") return PlainReadOfficeLists();
  if (id == L"MessageHistory") {
    PlainHistoryFiles(&files);
  } else if (id == L"RecycleBin") {
    return PlainQueryBins();
  } else {
    CustomRuleFiles(pld, &files);
  }
  return files.size();
}

const wchar_t* const kCleaners[] = {L"WinRecUsed", L"MSOfficeRecUsed", L"MessageHistory",
                                    L"RecycleBin", L"custom"};

int Scans(int runs, const std::wstring& pld) {
  OverwritingOwner owner;
  for (size_t i = 0; i < std::size(kCleaners); ++i) {
    std::unique_ptr<CPlugin> cleaner = MakeCleaner(kCleaners[i], pld, &owner);
    if (!cleaner) return 1;
    // The first of each is untimed: both sides find the system's libraries loaded.
    int result = cleaner->Scan();
    const size_t read = PlainRead(kCleaners[i], pld);
    std::vector<double> project, anchor;
    for (int run = 0; run < runs; ++run) {
      project.push_back(TimedBatch([&] { result = cleaner->Scan(); }));
      anchor.push_back(TimedBatch([&] { PlainRead(kCleaners[i], pld); }));
    }
    std::fprintf(stderr, "%ls: scan result %d, %zu items read plainly\n", kCleaners[i], result,
                 read);
    std::printf("BENCH|sample x10 %ls scan vs plain calls|%.6f|%.6f|ratio<=1.5|%d\n", kCleaners[i],
                Median(project), Median(anchor), runs);
  }
  return 0;
}

bool Succeeded(int result) { return result == kResultDone || result == kResultDoneQuiet; }

int Erase(const std::wstring& id, const std::wstring& pld) {
  OverwritingOwner owner;
  std::unique_ptr<CPlugin> cleaner = MakeCleaner(id, pld, &owner);
  if (!cleaner) return 1;
  if (const int scanned = cleaner->Scan(); !Succeeded(scanned)) {
    std::fprintf(stderr, "%ls: the scan before the erase gave %d\n", id.c_str(), scanned);
    return 1;
  }
  int result = -1;
  const double seconds = Timed([&] { result = cleaner->Erase(); });
  std::printf("ERASE|%.6f|%d\n", seconds, result);
  return Succeeded(result) ? 0 : 1;
}

// The plain calls the fsync floor leaves to the platform.
void PlainAfter(const std::wstring& id, const std::wstring& pld) {
  if (id == L"MSOfficeRecUsed") PlainClearOfficeLists();
  if (id == L"RecycleBin") PlainEmptyBins();
  if (id != L"custom") return;
  OverwritingOwner owner;
  CCustomPlugin custom(&owner);
  if (!custom.LoadFromFile(pld)) return;
  for (const CPluginFileRule& rule : custom.GetData().fileRules) {
    if (rule.type != kFolderTree) continue;
    PlainRemoveEmptySubfolders(rule.path);
    RemoveDirectoryW(rule.path.c_str());
  }
}

// With `in_wine`, the floor's work on the files is done here through Wine, and
// the calls after it too; otherwise LIST gets the files.
int Anchor(const std::wstring& id, const std::wstring& pld, const std::wstring& list_path,
           bool in_wine) {
  // Untimed, as the cleaner's erase follows its scan.
  PlainRead(id, pld);
  std::vector<std::wstring> files;
  int pattern = 0;
  bool erased = true;
  const double seconds = Timed([&] {
    pattern = AnchorWalk(id, pld, &files);
    if (!in_wine) return;
    for (const std::wstring& path : files) erased = PlainEraseFile(path, pattern) && erased;
    PlainAfter(id, pld);
  });
  if (in_wine) files.clear();
  FILE* list = _wfopen(list_path.c_str(), L"w");
  if (!list) return 1;
  for (const std::wstring& path : files) std::fprintf(list, "%ls\n", path.c_str());
  std::fclose(list);
  std::printf("ANCHOR|%.6f|%d\n", seconds, pattern);
  return erased ? 0 : 1;
}

int After(const std::wstring& id, const std::wstring& pld) {
  PlainRead(id, pld);
  const double seconds = Timed([&] { PlainAfter(id, pld); });
  std::printf("AFTER|%.6f\n", seconds);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring command = argc > 1 ? argv[1] : L"";
  if (command == L"scan" && argc > 3) return Scans(std::max(3, _wtoi(argv[2])), argv[3]);
  if (command == L"erase" && argc > 3) return Erase(argv[2], argv[3]);
  if (command == L"anchor" && argc > 4) {
    return Anchor(argv[2], argv[3], argv[4], argc > 5 && std::wstring(argv[5]) == L"wine");
  }
  if (command == L"after" && argc > 3) return After(argv[2], argv[3]);
  std::fprintf(stderr,
               "usage: sample_system_bench.exe scan RUNS PLD | erase ID PLD | "
               "anchor ID PLD LIST [wine] | after ID PLD\n");
  return 2;
}
