#pragma once

#include <string>
#include <vector>

#include "framework/cstring.h"

class CProgressReporter;

// The folders of the URL cache's containers: temporary internet files,
// cookies and history. Those the system does not know are left out.
std::vector<std::wstring> GetUrlCacheFolders();

// True when the path, made absolute, lies below one of the folders and no
// part of it below that folder is a link.
bool IsInsideFolders(const std::wstring& path, const std::vector<std::wstring>& folders);

// One container's folder (CSIDL_INTERNET_CACHE, CSIDL_HISTORY), not created
// when missing; false when the system knows none.
bool FindUrlCacheFolder(int csidl, CString* folder);

// Overwrites (bytes 0xFF) and erases everything in the folder, whatever the
// option to overwrite says; what cannot go now is left for the restart,
// which `restart` then asks for. Uncounted: a cleaner's statistics are its
// erased entries, whose files are already counted.
void EraseWholeFolder(const CString& folder, bool* restart, CProgressReporter* reporter);
