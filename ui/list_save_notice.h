#pragma once

#include <windows.h>

#include "framework/cstring.h"

// Saves the white list when it changed since it was read or saved. When it
// cannot be saved (the file could not be read, is read-only, the disk is
// full), a message box over the owner says so and names the file; the change
// stays in the list for the rest of the run. False when it was not saved.
bool SaveWhiteListOrSay(HWND owner, const CString& language);
