#pragma once

#include <windows.h>

#include "framework/cstring.h"

// True when `file`, opened by `path` with FILE_FLAG_OPEN_REPARSE_POINT, is a
// link rather than the file the name holds: a symbolic link or mount point
// opened as itself, or, where the system opens a link through to its target
// without showing it (a Unix file link under Wine), a handle whose final path
// is not the final path of its folder joined with the name. Other reparse
// points are files.
bool IsLinkHandle(HANDLE file, const CString& path);

// IsLinkHandle on a handle of the name opened for its attributes alone; a
// name that cannot be opened is no link.
bool IsFileLink(const CString& path);
