#pragma once

#include "cleaners/system/recent_doc.h"

// Appends Word's list of recent files, asked of Word through automation.
// Word missing or failing lists what it gave so far; always true.
bool ListWordRecentFiles(RecentDocList& docs);

// Deletes every entry of Word's list. False when Word refused a delete or an
// automation call failed once Word was running; Word missing is nothing to
// clear.
bool ClearWordRecentFiles();
