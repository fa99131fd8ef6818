#pragma once

#include <windows.h>

#include <functional>
#include <string_view>

#include "framework/cstring.h"

// The prefix of the temporary file's name.
inline constexpr wchar_t kReplacePrefix[] = L"qe";

// Writes every byte to the file and flushes them to the disk.
bool WriteAndFlush(HANDLE file, std::string_view bytes);

// Replaces a file's contents through a temporary file beside it that is moved
// over the original only after every byte reached the disk; on failure the
// original stays as it was. Creates the file when it is missing.
bool ReplaceFileContents(const CString& path, std::string_view bytes);

// Makes a new entry of a free name in `folder` (a GetTempFileNameW name with
// `prefix`) by `make`, which fails with ERROR_FILE_EXISTS or
// ERROR_ALREADY_EXISTS when the name is taken; no placeholder file is made.
// Returns the name, or empty.
CString MakeWithFreeName(const CString& folder, const wchar_t* prefix,
                         const std::function<bool(const wchar_t* name)>& make);
