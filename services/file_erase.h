#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "framework/cstring.h"
#include "services/file_set_gather.h"

class CProgressReporter;
class CStatsSinkBase;

// Erase results: 0, nothing was deleted; kEraseScheduled, the file is on the
// list of files deleted at the next restart; otherwise the file was deleted
// and the result is its size plus one.
inline constexpr uint64_t kEraseScheduled = ~uint64_t{0};

// Deletes a file, overwriting it with the pattern first when asked. With a
// time filter, a file last written before that time is left alone. A file
// that cannot be deleted now is scheduled for the next restart; a link is
// deleted as itself, and a file with other hard links by name alone.
uint64_t EraseFile(const CString& path, bool overwrite, int pattern, const SYSTEMTIME* time_filter,
                   CProgressReporter* reporter);

// As EraseFile, for a file just listed: the listing's attributes stand for
// the path's own, which spares reading them again.
uint64_t EraseListedFile(const ListedFile& file, bool overwrite, int pattern,
                         const SYSTEMTIME* time_filter, CProgressReporter* reporter);

// Erases the files in order, feeding the sink in batches of about 20 files.
// Sets *restart (when given) if a file was scheduled for the next restart,
// and gives each such file to the sink at once.
// True when every file was deleted and nothing was cancelled.
bool EraseFileList(const std::vector<CString>& paths, bool* restart, bool overwrite, int pattern,
                   const SYSTEMTIME* time_filter, CProgressReporter* reporter,
                   CStatsSinkBase* sink);
bool EraseFileList(const std::vector<ListedFile>& files, bool* restart, bool overwrite, int pattern,
                   const SYSTEMTIME* time_filter, CProgressReporter* reporter,
                   CStatsSinkBase* sink);

// As EraseFileList, but a listed file whose name is no longer in its folder
// when its turn comes is gone, as asked: it counts as erased with its listed
// size.
bool EraseListedFilesGoneOrErased(const std::vector<ListedFile>& files, bool* restart,
                                  bool overwrite, int pattern, const SYSTEMTIME* time_filter,
                                  CProgressReporter* reporter, CStatsSinkBase* sink);
