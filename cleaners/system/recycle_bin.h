#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "framework/cstring.h"

class CProgressReporter;
class CStatsSinkBase;

enum RecycleBinStatus {
  kBinFound = 0,
  kBinCleanFailed = 1,
  kBinQueryFailed = 2,
  kBinErased = 3,
};

struct RecycleBinInfo {
  int32_t status = kBinFound;
  int64_t bytes = 0;
  int64_t items = 0;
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

// One entry per fixed drive; the totals gain the drives whose query worked.
int ScanRecycleBins(RecycleBinVolumes& volumes, RecycleBinInfo& totals,
                    CProgressReporter* reporter);

// Erases the deleted files and folders of the drive's bin file by file, then
// has the shell empty it. True when every step worked and the shell counts
// nothing left there.
bool CleanRecycleBin(const CString& root, bool overwrite, CProgressReporter* reporter,
                     CStatsSinkBase* sink);
