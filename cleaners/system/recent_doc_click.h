#pragma once

#include "framework/cstring.h"

class CPlugin;

// True for the commands that open a recent document: "WinDocId-",
// "MSWDocId-" or "MSODocId-" followed by a row number.
bool IsRecentDocCommand(const CString& command);

// Opens the document such a command names through the cleaner that lists it
// (the Windows or the Office cleaner). A number that is not plain decimal
// digits opens nothing.
void OpenRecentDoc(const CString& command, CPlugin* windows_cleaner, CPlugin* office_cleaner);
