#pragma once

#include <windows.h>

#include "framework/cstring.h"

// True when `file`, opened through `path`, is what the name itself holds: the
// file or folder the name stands for, or on systems that open a link as
// itself, the link. False for a handle that reached another file through a
// link, and when the final paths cannot be read: such a handle is never
// written or deleted through.
bool OpenedByOwnName(HANDLE file, const CString& path);
