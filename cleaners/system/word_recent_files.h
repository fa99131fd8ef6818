#pragma once

#include "cleaners/system/recent_doc.h"

// Appends Word's list of recent files, asked of Word through automation.
// Word missing or failing lists what it gave so far; always true.
bool ListWordRecentFiles(RecentDocList& docs);

// Deletes every entry of Word's list. False when Word refused a delete or an
// automation call failed once Word was running, and when Word cannot be
// started though the scan `listed` entries: they stay. Word missing with
// nothing listed is nothing to clear.
bool ClearWordRecentFiles(bool listed);
