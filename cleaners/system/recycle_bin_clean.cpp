#include <windows.h>

#include <shellapi.h>

#include "cleaners/system/recycle_bin.h"
#include "engine/progress_reporter.h"
#include "engine/stats_sink.h"
#include "services/file_erase.h"
#include "services/file_sets.h"
#include "services/folder_listing.h"
#include "services/log.h"
#include "services/overwrite_pass.h"
#include "services/path_list.h"

namespace {

// What the bin's folders hold: each subfolder is one deleted item.
struct BinContents {
  std::vector<CString> files;
  std::vector<CString> folders;
};

BinContents ListBinContents(const CString& root) {
  std::vector<CString> bins;
  // The NT family keeps one bin per user below RECYCLER; older systems one
  // "Recycled" folder.
  ListSubfolders(root + L"RECYCLER", &bins, L"*");
  bins.push_back(root + L"Recycled");
  BinContents contents;
  for (const CString& bin : bins) {
    std::vector<CString> files;
    ListFiles(bin, &files, L"*");
    RemoveExcludedNames(&files, {L"INFO2", L"desktop.ini"});
    contents.files.insert(contents.files.end(), files.begin(), files.end());
    ListSubfolders(bin, &contents.folders, L"*");
  }
  return contents;
}

bool Cancelled(CProgressReporter* reporter) { return reporter && reporter->IsCancelled(); }

bool EraseTree(const CString& folder, const CString& mask, bool overwrite,
               CProgressReporter* reporter, CStatsSinkBase* sink) {
  return EraseFilesRecursive(folder, nullptr, {}, {}, mask, false, overwrite, kPatternRandom,
                             nullptr, reporter, sink);
}

// Each folder counts as one item with the bytes of its files; false at once
// on a cancel.
bool EraseDeletedFolders(const std::vector<CString>& folders, bool overwrite,
                         CProgressReporter* reporter, CStatsSinkBase* sink, bool* complete) {
  for (const CString& folder : folders) {
    CStatsAccumulator files;
    bool erased = EraseTree(folder, L"*", overwrite, reporter, &files);
    if (!erased) *complete = false;
    if (!erased && Cancelled(reporter)) {
      if (sink) sink->AddErased({0, files.erased.bytes});
      return false;
    }
    if (erased) RemoveDirectoryW(folder);
    // A folder that stays is not counted as erased.
    if (sink) sink->AddErased({erased ? 1 : 0, files.erased.bytes});
  }
  return true;
}

// The shell's empty, and its own count afterwards: it may answer S_OK and
// still keep items.
bool EmptyShellBin(const CString& root) {
  if (SHEmptyRecycleBinW(nullptr, root,
                         SHERB_NOCONFIRMATION | SHERB_NOPROGRESSUI | SHERB_NOSOUND) != S_OK) {
    Log(L"%s", L"Error in ::SHEmptyRecycleBin\n");
    return false;
  }
  RecycleBinInfo left;
  if (QueryRecycleBin(&left, root) && left.items == 0) return true;
  Log(L"Items left in the recycle bin of %s after ::SHEmptyRecycleBin\n", root.GetString());
  return false;
}

}  // namespace

bool CleanRecycleBin(const CString& root, bool overwrite, CProgressReporter* reporter,
                     CStatsSinkBase* sink) {
  BinContents contents = ListBinContents(root);
  bool complete = true;
  if (!EraseDeletedFolders(contents.folders, overwrite, reporter, sink, &complete)) return false;
  if (!EraseFileList(contents.files, nullptr, overwrite, kPatternRandom, nullptr, reporter, sink)) {
    complete = false;
    if (Cancelled(reporter)) return false;
  }
  // The bookkeeping files and the emptied folders go too, uncounted.
  for (const wchar_t* bin : {L"Recycled", L"Recycler"}) {
    if (!EraseTree(root + bin, L"*.*", overwrite, nullptr, nullptr)) complete = false;
  }
  return EmptyShellBin(root) && complete;
}
