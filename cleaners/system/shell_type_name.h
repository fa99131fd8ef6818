#pragma once

#include "framework/cstring.h"

// The shell's type name of a file. `look_at_file` off asks by the extension
// alone. False, with the last error set, when the shell has none.
bool GetShellTypeName(const CString& path, bool look_at_file, CString* type_name);
