#include <windows.h>

#include <shellapi.h>

#include <map>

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

// Deleted items with their data at hand: each folder is one item.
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

// The data of the drive's items that the shell gives a path to. Data that is
// gone already went with the bin's folders.
BinContents ListItemData(const std::vector<RecycleBinItem>& items, const CString& root) {
  BinContents contents;
  for (const RecycleBinItem& item : items) {
    if (item.data.IsEmpty() || !IsItemOfDrive(item, root)) continue;
    DWORD attributes = GetFileAttributesW(item.data);
    if (attributes == INVALID_FILE_ATTRIBUTES) continue;
    bool folder =
        (attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
    (folder ? contents.folders : contents.files).push_back(item.data);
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

// False at once on a cancel.
bool EraseContents(const BinContents& contents, bool overwrite, CProgressReporter* reporter,
                   CStatsSinkBase* sink, bool* complete) {
  if (!EraseDeletedFolders(contents.folders, overwrite, reporter, sink, complete)) return false;
  if (!EraseFileList(contents.files, nullptr, overwrite, kPatternRandom, nullptr, reporter, sink)) {
    *complete = false;
    if (Cancelled(reporter)) return false;
  }
  return true;
}

// The bookkeeping files and the emptied folders, uncounted.
bool SweepBinFolders(const CString& root, bool overwrite) {
  bool swept = true;
  for (const wchar_t* bin : {L"Recycled", L"Recycler"}) {
    if (!EraseTree(root + bin, L"*.*", overwrite, nullptr, nullptr)) swept = false;
  }
  return swept;
}

bool EmptyShellBin(const CString& root) {
  if (SHEmptyRecycleBinW(nullptr, root,
                         SHERB_NOCONFIRMATION | SHERB_NOPROGRESSUI | SHERB_NOSOUND) == S_OK) {
    return true;
  }
  Log(L"%s", L"Error in ::SHEmptyRecycleBin\n");
  return false;
}

// The items of `before` that `after` no longer lists.
std::vector<RecycleBinItem> Gone(const std::vector<RecycleBinItem>& before,
                                 const std::vector<RecycleBinItem>& after) {
  std::map<CString, int> left;
  for (const RecycleBinItem& item : after) ++left[item.key];
  std::vector<RecycleBinItem> gone;
  for (const RecycleBinItem& item : before) {
    auto found = left.find(item.key);
    if (found != left.end() && found->second > 0) {
      --found->second;
    } else {
      gone.push_back(item);
    }
  }
  return gone;
}

std::vector<RecycleBinItem> OfDrive(const std::vector<RecycleBinItem>& items, const CString& root) {
  std::vector<RecycleBinItem> of_drive;
  for (const RecycleBinItem& item : items) {
    if (IsItemOfDrive(item, root)) of_drive.push_back(item);
  }
  return of_drive;
}

// The bytes the shell's count of the bin lost beyond the sizes it gives of
// what went: those of the items it gives no size for.
int64_t UnsizedBytes(const std::vector<RecycleBinItem>& went, int64_t bytes_lost) {
  int64_t given = 0;
  bool unsized = false;
  for (const RecycleBinItem& item : went) {
    if (item.bytes != kUnknownSize) given += item.bytes;
    unsized = unsized || (item.data.IsEmpty() && item.bytes == kUnknownSize);
  }
  return unsized && bytes_lost > given ? bytes_lost - given : 0;
}

// The items the shell's empty took, their data not erased by us before: one
// each, with the sizes the shell gives, and `unsized_bytes`.
EraseTally TakenByShell(const std::vector<RecycleBinItem>& gone, int64_t unsized_bytes) {
  EraseTally taken;
  taken.bytes = static_cast<uint64_t>(unsized_bytes);
  for (const RecycleBinItem& item : gone) {
    if (!item.data.IsEmpty()) continue;
    ++taken.count;
    if (item.bytes != kUnknownSize) taken.bytes += static_cast<uint64_t>(item.bytes);
  }
  return taken;
}

// Empties the drive's bin through the shell and counts what went of the
// drive's items, now or by an earlier empty. False when it failed or the
// shell still lists items of the drive.
bool EmptyAndCount(const CString& root, const std::vector<RecycleBinItem>& before, bool overwrite,
                   CStatsSinkBase* sink, BinErase* done, UncountedItems* uncounted) {
  // Items not seen before join the uncounted ones.
  for (const RecycleBinItem& item : Gone(before, *uncounted)) uncounted->push_back(item);
  RecycleBinInfo counted_before, counted_after;
  bool counted = QueryRecycleBin(&counted_before, root);
  if (!EmptyShellBin(root)) return false;
  counted = QueryRecycleBin(&counted_after, root) && counted;
  std::vector<RecycleBinItem> after;
  if (!ListRecycleBinItems(&after)) return false;
  // The bytes the shell gives no item for go with the drive whose empty took
  // them; each item counts with the drive it was deleted from.
  int64_t unsized_bytes =
      counted ? UnsizedBytes(Gone(before, after), counted_before.bytes - counted_after.bytes) : 0;
  std::vector<RecycleBinItem> gone = OfDrive(Gone(*uncounted, after), root);
  *uncounted = Gone(*uncounted, gone);
  EraseTally taken = TakenByShell(gone, unsized_bytes);
  sink->AddErased(taken);
  if (overwrite) done->unwritten += taken.count;
  if (OfDrive(after, root).empty()) return true;
  Log(L"Items left in the recycle bin of %s after ::SHEmptyRecycleBin\n", root.GetString());
  return false;
}

}  // namespace

bool EraseItemData(const std::vector<RecycleBinItem>& items, const CString& root, bool overwrite,
                   CProgressReporter* reporter, CStatsSinkBase* sink, bool* complete) {
  return EraseContents(ListItemData(items, root), overwrite, reporter, sink, complete);
}

bool CleanRecycleBin(const CString& root, bool overwrite, CProgressReporter* reporter,
                     CStatsSinkBase* sink, BinErase* done, UncountedItems* uncounted) {
  BinErase unused;
  if (!done) done = &unused;
  UncountedItems own;
  if (!uncounted) uncounted = &own;
  *done = BinErase{};
  CStatsAccumulator tally(sink);
  bool complete = true;
  bool finished = EraseContents(ListBinContents(root), overwrite, reporter, &tally, &complete);
  if (finished) {
    complete = SweepBinFolders(root, overwrite) && complete;
    std::vector<RecycleBinItem> items;
    complete = ListRecycleBinItems(&items) && complete;
    finished = EraseItemData(items, root, overwrite, reporter, &tally, &complete);
    if (finished) {
      complete = EmptyAndCount(root, items, overwrite, &tally, done, uncounted) && complete;
    }
  }
  done->erased = tally.erased;
  return finished && complete;
}
