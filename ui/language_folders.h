#pragma once

#include <vector>

#include "framework/cstring.h"

// The language folders inside a folder of pages, in name order: folders with a
// plain name only, not "Common" and not hidden (by attribute or a leading dot).
std::vector<CString> FindLanguageFolders(const CString& pages_folder);
