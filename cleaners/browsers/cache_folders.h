#pragma once

#include <string>
#include <vector>

#include "engine/plugin_statistics.h"
#include "framework/cstring.h"

class CProgressReporter;
class CStatsSinkBase;

// The folders of the URL cache's containers: temporary internet files,
// cookies and history. Those the system does not know are left out.
std::vector<std::wstring> GetUrlCacheFolders();

// True when the path, made absolute, lies below one of the folders and no
// part of it below that folder is a link.
bool IsInsideFolders(const std::wstring& path, const std::vector<std::wstring>& folders);

// One container's folder (CSIDL_INTERNET_CACHE, CSIDL_HISTORY), not created
// when missing; false when the system knows none.
bool FindUrlCacheFolder(int csidl, CString* folder);

// What the erase of a whole folder did: the files and emptied subfolders
// gone, the files left for the next restart, and the files and folders that
// stay, neither gone nor left for the restart.
struct FolderEraseTally {
  EraseTally erased;
  EraseTally atRestart;
  EraseTally failed;
};

// Overwrites (bytes 0xFF) and erases everything in the folder, whatever the
// option to overwrite says; what cannot go now is left for the restart,
// which `restart` then asks for. The sink counts what is gone and, as
// failed, what stays.
FolderEraseTally EraseWholeFolder(const CString& folder, bool* restart, CProgressReporter* reporter,
                                  CStatsSinkBase* sink);
