#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "framework/cstring.h"

// True when `file`, opened by `path` with FILE_FLAG_OPEN_REPARSE_POINT, is a
// link rather than the file the name holds: a symbolic link or mount point
// opened as itself, or, where the system opens a link through to its target
// without showing it (a Unix file link under Wine), a handle whose final path
// is not the final path of its folder joined with the name. Other reparse
// points are files. With `place` (see OpenedByOwnName), a handle whose final
// path is not that place counts as a link too.
bool IsLinkHandle(HANDLE file, const CString& path, const std::wstring& place = {});

// IsLinkHandle on a handle of the name opened for its attributes alone; a
// name that cannot be opened is no link.
bool IsFileLink(const CString& path);

// The entry of the name in its folder, never followed; false when missing.
bool FindOwnEntry(const CString& path, WIN32_FIND_DATAW* entry);

// What stands at a folder's name. Each caller decides what a folder that
// cannot be opened counts as.
enum class FolderKind {
  kNoFolder,    // missing, or not a folder
  kLink,        // a reparse point of a link tag, or a folder whose final
                // path is not its parent's final path joined with its name
  kRealFolder,  // a folder standing at its own name
  kUnopenable,  // a folder that cannot be opened to tell
};

// `entry` is the name's own entry, as FindOwnEntry reads it.
FolderKind ClassifyFolderEntry(const CString& path, const WIN32_FIND_DATAW& entry);
FolderKind ClassifyFolder(const CString& path);

// Tests make every open of a folder to classify it fail with `error`, as for
// a folder that may not be opened; 0 opens it again.
void SetFolderOpenFailureOverride(DWORD error);

// True when `passes` holds for each folder from the one below the drive root
// down to the one holding `path`, asked top down, so that each is asked only
// once its parent passed; false at the first that does not.
bool IsEveryFolderAbove(const CString& path, const std::function<bool(const CString&)>& passes);
