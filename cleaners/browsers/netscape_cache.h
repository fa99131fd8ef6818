#pragma once

#include <cstdint>

class CProgressReporter;
class CStatsSinkBase;

// The files directly in the "Cache" and "Cache.Trash" folders of the
// Mozilla and Netscape 4 profiles; a folder that is a link is followed, but
// not below a profile that is a drive root: it is left alone and logged.

// Counts them and their bytes (from zero). False on a cancel or without an
// application-data folder.
bool GetNetscapeCacheSize(uint64_t& bytes, int32_t& files, CProgressReporter* reporter);

// Erases them; sets *restart when a file could only be scheduled for the
// next restart, and hands it to the sink as such. A file gone since the erase
// listed it counts as erased; the other files still there afterwards reach
// the sink as failed. False when such a file stays, on a cancel or without an
// application-data folder.
bool ClearNetscapeCache(bool overwrite, bool* restart, CProgressReporter* reporter,
                        CStatsSinkBase* sink);
