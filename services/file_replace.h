#pragma once

#include <string_view>

#include "framework/cstring.h"

// Replaces a file's contents through a temporary file beside it that is moved
// over the original only after every byte reached the disk; on failure the
// original stays as it was. Creates the file when it is missing.
bool ReplaceFileContents(const CString& path, std::string_view bytes);
