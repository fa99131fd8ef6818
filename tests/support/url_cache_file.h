#pragma once

#include <windows.h>

#include <string>

// Names and makes the file of a new URL cache entry (CreateUrlCacheEntryW),
// making again a cache folder an erase removed: Wine's WinInet does not, and
// names the file in one of its folders at random all the same. `file` holds
// MAX_PATH characters.
bool CreateUrlCacheFile(const std::wstring& url, size_t size, wchar_t* file);
