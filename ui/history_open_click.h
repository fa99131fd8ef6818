#pragma once

#include "framework/cstring.h"

class CPlugin;

// "icqlite5-" or "msn70-" followed by a row number opens that history file of
// the messenger cleaner, only while no cleaner runs; "icqpro2003b-" opens
// nothing. True when the command is one of these, whether it opened or not.
bool RunHistoryOpenCommand(const CString& cid, CPlugin* history_cleaner, bool running);
