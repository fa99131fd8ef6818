#include <windows.h>

#include <shellapi.h>

#include <algorithm>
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

// Passes everything on and keeps what was erased.
class TallySink : public CStatsSinkBase {
 public:
  explicit TallySink(CStatsSinkBase* next) : next_(next) {}
  void AddErased(const EraseTally& tally) override {
    erased.count += tally.count;
    erased.bytes += tally.bytes;
    if (next_) next_->AddErased(tally);
  }
  void AddNotErased(const EraseTally& tally) override {
    if (next_) next_->AddNotErased(tally);
  }
  void AddFailed(const EraseTally& tally) override {
    if (next_) next_->AddFailed(tally);
  }

  EraseTally erased;

 private:
  CStatsSinkBase* next_;
};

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

// The items the shell's empty took, their data not erased by us before: one
// each, with the sizes the shell gives; the bytes of those it gives none for
// are what its count of the bin lost beyond the sizes it gives.
EraseTally TakenByShell(const std::vector<RecycleBinItem>& gone, int64_t bytes_lost) {
  EraseTally taken;
  int64_t given = 0;
  bool unsized = false;
  for (const RecycleBinItem& item : gone) {
    if (item.bytes != kUnknownSize) given += item.bytes;
    if (!item.data.IsEmpty()) continue;
    ++taken.count;
    if (item.bytes == kUnknownSize) {
      unsized = true;
    } else {
      taken.bytes += static_cast<uint64_t>(item.bytes);
    }
  }
  if (unsized && bytes_lost > given) taken.bytes += static_cast<uint64_t>(bytes_lost - given);
  return taken;
}

// Empties the drive's bin through the shell and counts what that took.
// False when it failed or the shell still lists items of the drive.
bool EmptyAndCount(const CString& root, const std::vector<RecycleBinItem>& before, bool overwrite,
                   CStatsSinkBase* sink, BinErase* done) {
  RecycleBinInfo counted_before, counted_after;
  bool counted = QueryRecycleBin(&counted_before, root);
  if (!EmptyShellBin(root)) return false;
  counted = QueryRecycleBin(&counted_after, root) && counted;
  std::vector<RecycleBinItem> after;
  if (!ListRecycleBinItems(&after)) return false;
  EraseTally taken =
      TakenByShell(Gone(before, after), counted ? counted_before.bytes - counted_after.bytes : 0);
  sink->AddErased(taken);
  if (overwrite) done->unwritten += taken.count;
  bool left = std::any_of(after.begin(), after.end(),
                          [&](const RecycleBinItem& item) { return IsItemOfDrive(item, root); });
  if (!left) return true;
  Log(L"Items left in the recycle bin of %s after ::SHEmptyRecycleBin\n", root.GetString());
  return false;
}

}  // namespace

bool EraseItemData(const std::vector<RecycleBinItem>& items, const CString& root, bool overwrite,
                   CProgressReporter* reporter, CStatsSinkBase* sink, bool* complete) {
  return EraseContents(ListItemData(items, root), overwrite, reporter, sink, complete);
}

bool CleanRecycleBin(const CString& root, bool overwrite, CProgressReporter* reporter,
                     CStatsSinkBase* sink, BinErase* done) {
  BinErase unused;
  if (!done) done = &unused;
  *done = BinErase{};
  TallySink tally(sink);
  bool complete = true;
  bool finished = EraseContents(ListBinContents(root), overwrite, reporter, &tally, &complete);
  if (finished) {
    complete = SweepBinFolders(root, overwrite) && complete;
    std::vector<RecycleBinItem> items;
    complete = ListRecycleBinItems(&items) && complete;
    finished = EraseItemData(items, root, overwrite, reporter, &tally, &complete);
    if (finished) complete = EmptyAndCount(root, items, overwrite, &tally, done) && complete;
  }
  done->erased = tally.erased;
  return finished && complete;
}
