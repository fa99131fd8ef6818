#include <windows.h>

#include <shellapi.h>

#include <map>
#include <optional>
#include <string>

#include "cleaners/system/recycle_bin.h"
#include "cleaners/system/recycle_bin_folders.h"
#include "cleaners/system/recycle_bin_links.h"
#include "engine/progress_reporter.h"
#include "engine/stats_sink.h"
#include "services/file_erase.h"
#include "services/file_set_gather.h"
#include "services/file_sets.h"
#include "services/final_path.h"
#include "services/folder_listing.h"
#include "services/log.h"
#include "services/name_delete.h"
#include "services/overwrite_pass.h"
#include "services/path_list.h"
#include "services/reparse_point.h"
#include "services/walk_place.h"

namespace {

// The data of the drive's items that the shell gives a path to. Data that is
// gone already went with the bin's folders.
BinContents ListItemData(const std::vector<RecycleBinItem>& items, const CString& root) {
  BinContents contents;
  for (const RecycleBinItem& item : items) {
    if (item.data.IsEmpty() || !IsItemOfDrive(item, root)) continue;
    if (!IsReachedWithoutLinks(item.data)) continue;
    DWORD attributes = GetFileAttributesW(item.data);
    if (attributes == INVALID_FILE_ATTRIBUTES) continue;
    bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
                  !IsLinkReparsePoint(attributes, ReadReparseTag(item.data, attributes));
    (folder ? contents.folders : contents.files).push_back(item.data);
  }
  return contents;
}

bool Cancelled(CProgressReporter* reporter) { return reporter && reporter->IsCancelled(); }

// The text before the last backslash.
CString FolderOf(const CString& path) {
  int slash = path.ReverseFind(L'\\');
  return slash < 0 ? CString() : path.Left(slash);
}

// Others can write here: each file goes only at its own full path, with no
// link on the way, the folder's taken once as the erase begins. A file whose
// folder is no longer there so gets no place and stays.
std::vector<ListedFile> PlacedFiles(const std::vector<CString>& paths) {
  std::map<CString, std::optional<std::wstring>> folder_places;
  std::vector<ListedFile> files;
  for (const CString& path : paths) {
    CString folder = FolderOf(path);
    auto found = folder_places.find(folder);
    if (found == folder_places.end()) {
      found = folder_places.emplace(folder, WalkStartPlace(folder, false)).first;
    }
    if (!found->second) {
      Log(L"Left %s alone: its folder is no longer where the erase found it\n", path);
      continue;
    }
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!GetFileAttributesExW(path, GetFileExInfoStandard, &data)) continue;
    const uint64_t size = (uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
    files.push_back({path, size, data.dwFileAttributes, ReadReparseTag(path, data.dwFileAttributes),
                     PlaceBelow(*found->second, FileNameOf(path))});
  }
  return files;
}

// Others can write here: the folder must stand at its own name, and what it
// holds where the erase found it.
bool EraseTree(const CString& folder, const CString& mask, bool overwrite,
               CProgressReporter* reporter, CStatsSinkBase* sink) {
  return EraseFilesRecursiveWithoutLinks(folder, mask, overwrite, kPatternRandom, reporter, sink);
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
    // As itself: never a folder a link put in its place meanwhile.
    std::optional<std::wstring> place = erased ? WalkStartPlace(folder, false) : std::nullopt;
    const bool removed =
        place && DeleteFileName(folder, true, *place).status == NameDeleteStatus::kDeleted;
    if (!removed) *complete = false;
    // A folder that stays is not counted as erased.
    if (sink) sink->AddErased({removed ? 1 : 0, files.erased.bytes});
  }
  return true;
}

// False at once on a cancel.
bool EraseContents(const BinContents& contents, bool overwrite, CProgressReporter* reporter,
                   CStatsSinkBase* sink, bool* complete) {
  if (!EraseDeletedFolders(contents.folders, overwrite, reporter, sink, complete)) return false;
  const std::vector<ListedFile> files = PlacedFiles(contents.files);
  if (files.size() != contents.files.size()) *complete = false;
  if (!EraseFileList(files, nullptr, overwrite, kPatternRandom, nullptr, reporter, sink)) {
    *complete = false;
    if (Cancelled(reporter)) return false;
  }
  return true;
}

// The bookkeeping files and the emptied folders, uncounted.
bool SweepBinFolders(const RootBins& bins, bool overwrite) {
  bool swept = true;
  for (const CString& folder : SweptBinFolders(bins)) {
    if (!EraseTree(folder, L"*.*", overwrite, nullptr, nullptr)) swept = false;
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
// what went: those of the items it gives neither a size nor a data path for.
int64_t UnsizedBytes(const std::vector<RecycleBinItem>& went, int64_t bytes_lost) {
  int64_t given = 0;
  for (const RecycleBinItem& item : went) {
    if (item.bytes != kUnknownSize) given += item.bytes;
  }
  return bytes_lost > given ? bytes_lost - given : 0;
}

std::vector<RecycleBinItem> TakenUnsized(const std::vector<RecycleBinItem>& went) {
  std::vector<RecycleBinItem> taken;
  for (const RecycleBinItem& item : UnsizedItems(went)) {
    if (item.data.IsEmpty()) taken.push_back(item);
  }
  return taken;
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

// The bytes of unsized items the empty took go with the one drive they came
// from, counted by that drive's erase; from several drives they are no
// drive's own.
void KeepUnsizedBytes(const std::vector<RecycleBinItem>& went, int64_t bytes,
                      UncountedItems* uncounted, BinErase* done) {
  if (bytes <= 0) return;
  CString drive = SoleDriveOf(TakenUnsized(went));
  if (drive.IsEmpty()) {
    done->shared_bytes += static_cast<uint64_t>(bytes);
  } else {
    uncounted->unsized_bytes[drive] += bytes;
  }
}

int64_t TakeUnsizedBytes(const CString& root, UncountedItems* uncounted) {
  CString drive = root;
  drive.MakeUpper();
  auto found = uncounted->unsized_bytes.find(drive);
  if (found == uncounted->unsized_bytes.end()) return 0;
  int64_t bytes = found->second;
  uncounted->unsized_bytes.erase(found);
  return bytes;
}

// Empties the drive's bin through the shell and counts what went of the
// drive's items, now or by an earlier empty. False when it failed or the
// shell still lists items of the drive.
bool EmptyAndCount(const CString& root, const std::vector<RecycleBinItem>& before, bool overwrite,
                   CStatsSinkBase* sink, BinErase* done, UncountedItems* uncounted) {
  // Items not seen before join the uncounted ones.
  for (const RecycleBinItem& item : Gone(before, uncounted->items)) {
    uncounted->items.push_back(item);
  }
  RecycleBinInfo counted_before, counted_after;
  bool counted = QueryRecycleBin(&counted_before, root);
  if (!EmptyShellBin(root)) return false;
  counted = QueryRecycleBin(&counted_after, root) && counted;
  std::vector<RecycleBinItem> after;
  if (!ListRecycleBinItems(&after)) return false;
  std::vector<RecycleBinItem> went = Gone(before, after);
  if (counted && !TakenUnsized(went).empty()) {
    KeepUnsizedBytes(went, UnsizedBytes(went, counted_before.bytes - counted_after.bytes),
                     uncounted, done);
  }
  // Each item counts with the drive it was deleted from.
  std::vector<RecycleBinItem> gone = OfDrive(Gone(uncounted->items, after), root);
  uncounted->items = Gone(uncounted->items, gone);
  EraseTally taken = TakenByShell(gone, TakeUnsizedBytes(root, uncounted));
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
  RootBins bins = FindRootBins(root);
  bool finished = EraseContents(ListBinContents(bins), overwrite, reporter, &tally, &complete);
  if (finished) {
    complete = SweepBinFolders(bins, overwrite) && complete;
    std::vector<RecycleBinItem> items;
    complete = ListRecycleBinItems(&items) && complete;
    finished = EraseItemData(items, root, overwrite, reporter, &tally, &complete);
    if (finished && RemoveLinkItems(items, root, reporter)) {
      complete = EmptyAndCount(root, items, overwrite, &tally, done, uncounted) && complete;
    } else {
      complete = false;
    }
  }
  done->erased = tally.erased;
  // Counted by no drive, but erased.
  if (sink && done->shared_bytes > 0) sink->AddErased({0, done->shared_bytes});
  return finished && complete;
}
