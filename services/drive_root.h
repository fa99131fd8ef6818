#pragma once

#include "framework/cstring.h"

// True when the folder, reached through any link on the way, is the root of
// a drive or of a share: a place where anyone may make folders. False when
// it cannot be opened.
bool IsDriveRootFolder(const CString& folder);
