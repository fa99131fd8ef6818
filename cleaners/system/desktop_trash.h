#pragma once

#include <windows.h>

#include <vector>

#include "framework/cstring.h"

// Under Wine the system's recycle bin is the desktop's trash: each item is a
// name in its "files" folder with "<name>.trashinfo" in its "info" folder.

// The trash folder, where the system's recycle bin is the desktop's; empty
// elsewhere.
CString DesktopTrashFolder();

// The two names of one item of the trash.
struct TrashEntry {
  CString data;      // in "files"
  DWORD attributes;  // of the data, as the listing gives them
  DWORD reparse_tag;
  CString info;  // in "info"
};

// Every item of the trash, in listing order.
std::vector<TrashEntry> ListTrashEntries(const CString& trash);
