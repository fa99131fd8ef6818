#pragma once

#include <vector>

#include "cleaners/system/recycle_bin_items.h"
#include "framework/cstring.h"

class CProgressReporter;

// The shell's empty is never handed a bin that holds a link item: Wine's
// deletes what the link points to and leaves the link.

// Removes, each as itself, the links that the shell's empty of the root
// would delete through: the data of the drive's items where the shell gives
// its path, and under Wine the items of the desktop's trash, which that empty
// takes whole (a link in place of an item's ".trashinfo" stays). False when
// one stays (each logged) or on a cancel: the bin is then not to be emptied.
bool RemoveLinkItems(const std::vector<RecycleBinItem>& items, const CString& root,
                     CProgressReporter* reporter);
