#pragma once

#include "framework/cstring.h"

// Reads a UTF-8 file given relative to the program's folder. A missing,
// unreadable or unconvertible file gives empty text; the text ends at the
// first NUL; a byte-order mark is kept as U+FEFF.
CString LoadTextFileUtf8(const wchar_t* relative_path);

// The program's folder, ending with a backslash.
CString GetProgramFolder();

// A relative path below the program's folder; an absolute path as it is.
CString GetProgramPath(const wchar_t* path);
