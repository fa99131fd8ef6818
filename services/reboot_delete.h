#pragma once

#include "framework/cstring.h"

// Puts an existing file on the list of files that Windows deletes at the next
// restart: the system's own list on the NT family, otherwise a "nul" entry of
// the "[rename]" section of "WININIT.INI". True when the entry was made; a
// missing file is never listed.
bool DeleteFileAtReboot(const CString& path);

// Tests edit a "WININIT.INI" of their own; empty restores the Windows folder's.
void SetWininitPathOverride(const CString& path);

// Tests play a user the system refuses every restart deletion, as Windows
// refuses one who is no administrator; Wine never refuses.
void SetRestartDeletionRefused(bool refused);
