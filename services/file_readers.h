#pragma once

#include <cstdint>
#include <string>

#include "framework/cstring.h"

// The size of a file (of a link itself, never of its target); false when it
// cannot be opened for reading, leaving `size` as it was.
bool GetFileSizeByPath(const CString& path, uint64_t* size);

// The file's text as a text-mode stream reads it, up to its first NUL byte;
// empty when it cannot be opened.
std::string ReadTextFile(const CString& path);

enum class FileRead { kRead, kMissing, kFailed };

// Every byte of a file; kMissing when neither it nor its folder exists.
FileRead ReadFileContents(const CString& path, std::string* bytes);

// True for the errors that say a file or its folder is not there.
bool IsMissingFileError(unsigned long error);
