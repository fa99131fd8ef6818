#pragma once

#include <optional>

#include "framework/cstring.h"

// True on the Windows NT family.
bool IsWindowsNT();

// Tests force either answer of IsWindowsNT; nullopt asks the system again.
void SetWindowsNTOverride(std::optional<bool> forced);

// "a.b.c.d" from a module's version resource, "0.0.0.0" without one. The last
// answer is cached; call from the user-interface thread only.
CString GetFileVersionString(const CString& path);
