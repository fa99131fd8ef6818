#pragma once

#include <string>

// A long file name against a file search mask as the file system applies it:
// "*" any run of characters, "?" one character, case-insensitive; "*.*" and a
// trailing ".*" also take names without an extension. The file search also
// matches generated short names; this does not.
bool MatchFileMask(const std::wstring& name, const std::wstring& mask);
