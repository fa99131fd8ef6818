#pragma once

#include "cleaners/system/recent_doc.h"

class CProgressReporter;
class CStatsSinkBase;

// Appends the shortcuts of the user's Recent folder with their targets.
// False when a target's type could not be read, the listing failed or was
// cancelled.
bool ListWindowsRecentDocs(RecentDocList& docs, CProgressReporter* reporter);

// Erases the listed shortcuts (always overwritten), then everything in the
// Recent folder. True when every shortcut and the folder were erased.
bool ClearWindowsRecentDocs(bool overwrite, const RecentDocList& docs, CProgressReporter* reporter,
                            CStatsSinkBase* sink);
