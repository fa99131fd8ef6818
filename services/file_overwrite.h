#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "framework/cstring.h"

class CProgressReporter;

// kOtherNames: the file has more names than this one, and overwriting it would
// destroy their data: nothing was written. kLink: the name is a link, or the
// system opened it as what it points to: nothing was written or deleted.
enum class OverwriteStatus { kDone, kNotOpened, kCancelled, kWriteFailed, kOtherNames, kLink };

struct OverwriteOutcome {
  OverwriteStatus status;
  uint64_t size;        // the file's size, once it was opened
  unsigned long error;  // the failed open's or write's error
};

// Overwrites a file in place with the pattern, keeping its length, and
// flushes it to the disk. A link is never written through, and a file with
// other names is never written.
OverwriteOutcome OverwriteFileInPlace(const CString& path, int pattern,
                                      CProgressReporter* reporter);

// As OverwriteFileInPlace; after a complete overwrite, or unwritten when it has
// other names (kOtherNames), the file is also marked to go by this name when
// its handle closes, where that is allowed (`deleted` tells), which spares a
// second open to delete it. `attributes` and `reparse_tag` are the path's as
// the caller just read them (GetFileAttributesW, a listing): they tell a link.
// `expected` is the name's place in a walk (see OpenedByOwnName).
OverwriteOutcome OverwriteAndDeleteFile(const CString& path, unsigned long attributes,
                                        unsigned long reparse_tag, int pattern,
                                        CProgressReporter* reporter, bool* deleted,
                                        const std::wstring& expected = {});

// As OverwriteAndDeleteFile, but before the deletion `before_delete`
// runs while the file is still there under its name (its handle lets others
// delete it meanwhile), and the file is marked to go only when it returns true.
OverwriteOutcome OverwriteThenDeleteFile(const CString& path, int pattern,
                                         const std::function<bool()>& before_delete, bool* deleted);

// The size plus one after a complete overwrite; 0 when the file could not be
// opened (the open's error is left as the last error), a write failed or the
// pass was cancelled.
uint64_t OverwriteFile(const CString& path, int pattern, CProgressReporter* reporter);
