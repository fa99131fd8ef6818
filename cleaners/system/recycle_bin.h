#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "cleaners/system/recycle_bin_items.h"
#include "engine/plugin_statistics.h"
#include "framework/cstring.h"

class CProgressReporter;
class CStatsSinkBase;

enum RecycleBinStatus {
  kBinFound = 0,
  kBinCleanFailed = 1,
  kBinQueryFailed = 2,
  kBinErased = 3,
};

// What the erase of one drive's bin did.
struct BinErase {
  // What the statistics were given.
  EraseTally erased;
  // Items the shell deleted itself, their data not overwritten though asked:
  // it gives no path to their data.
  int32_t unwritten = 0;
  // Bytes the shell's empty took of items it sizes only as a whole, deleted
  // from several drives: no drive's own. The statistics have them too.
  uint64_t shared_bytes = 0;
};

struct RecycleBinInfo {
  int32_t status = kBinFound;
  int64_t bytes = 0;
  int64_t items = 0;
  BinErase erase;
  // In the totals: the bytes of items the shell sizes only as a whole,
  // deleted from several drives: no drive's own, so in no drive's bytes.
  int64_t shared_bytes = 0;
};

// Drive root ("C:\") to its recycle bin, in ordinal order of the roots.
using RecycleBinVolumes = std::map<CString, RecycleBinInfo>;

// The roots of the fixed drives in the system's order; false (logged) when
// the drive list cannot be had.
bool GetFixedDrives(std::vector<CString>* roots);

// The shell's count of the bin of one root; false (logged) when it fails.
bool QueryRecycleBin(RecycleBinInfo* info, const CString& root);

enum ScanBinsResult {
  kBinsScanned = 0,
  kBinsNoDrives = 1,
  kBinsCancelled = 3,
};

// One entry per root, counting the items of the shell's bin by the drive they
// were deleted from, and those of the drive's own bin folders the shell does
// not list; `items` null when the bin could not be listed: each bin then
// counts as the shell counts it. The totals gain the drives whose query
// worked.
int CountRecycleBins(const std::vector<CString>& roots, const std::vector<RecycleBinItem>* items,
                     RecycleBinVolumes& volumes, RecycleBinInfo& totals,
                     CProgressReporter* reporter);

// One entry per fixed drive, counting the items of the shell's bin by the
// drive they were deleted from; the totals gain the drives whose query worked.
int ScanRecycleBins(RecycleBinVolumes& volumes, RecycleBinInfo& totals,
                    CProgressReporter* reporter);

// Erases the data of the drive's items that the shell gives a path to, each
// item one count (a folder with the bytes of its files). False at once on a
// cancel; *complete becomes false when something stays.
bool EraseItemData(const std::vector<RecycleBinItem>& items, const CString& root, bool overwrite,
                   CProgressReporter* reporter, CStatsSinkBase* sink, bool* complete);

// What the shell's empty took in one erase of several drives and is not yet
// counted: the empty of one drive may take the items of others too.
struct UncountedItems {
  std::vector<RecycleBinItem> items;
  // The bytes of unsized items, by the root of the one drive they came from.
  std::map<CString, int64_t> unsized_bytes;
};

// Erases the deleted files and folders of the drive's bin file by file, then
// has the shell empty it; what that removed of the drive's items counts too,
// with those of `uncounted` an earlier empty took. True when every step
// worked and the shell lists nothing of the drive left there.
bool CleanRecycleBin(const CString& root, bool overwrite, CProgressReporter* reporter,
                     CStatsSinkBase* sink, BinErase* done = nullptr,
                     UncountedItems* uncounted = nullptr);
