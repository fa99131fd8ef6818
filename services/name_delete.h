#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "framework/cstring.h"

// kLink: the name is a link that the system opens as what it points to;
// neither was touched.
enum class NameDeleteStatus { kDeleted, kNotOpened, kLink, kFailed };

struct NameDeleteOutcome {
  NameDeleteStatus status;
  uint64_t size;        // the file's size, once it was opened
  unsigned long error;  // the failed open's or deletion's error
};

// Deletes this name of a file through one handle opened by it: a file with
// other names keeps them and their data, and a link is removed as itself only
// where the system opens it as itself, never through to its target.
// `folder` asks for a folder's name (an empty folder or a link to one);
// `expected` is the name's place in a walk (see OpenedByOwnName).
NameDeleteOutcome DeleteFileName(const CString& path, bool folder = false,
                                 const std::wstring& expected = {});

// As DeleteFileName, but `before_delete` runs first while the file is held
// open (others may delete it meanwhile), and this name goes only when it
// returns true. A name that is a link never gets as far as `before_delete`.
NameDeleteOutcome DeleteFileNameAfter(const CString& path,
                                      const std::function<bool()>& before_delete);

// Marks the file of a handle opened with DELETE access to go when the handle
// closes; the caller has made sure the handle holds the name's own file.
bool MarkForDeletion(HANDLE file);
