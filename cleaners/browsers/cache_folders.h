#pragma once

#include <string>
#include <vector>

// The folders of the URL cache's containers: temporary internet files,
// cookies and history. Those the system does not know are left out.
std::vector<std::wstring> GetUrlCacheFolders();

// True when the path, made absolute, lies below one of the folders and no
// part of it below that folder is a link.
bool IsInsideFolders(const std::wstring& path, const std::vector<std::wstring>& folders);
