/*
 * Asks WinInet for a cache file and, when that fails, creates the folder it named and tries again,
 * up to 16 times.
 */
#include "tests/support/url_cache_file.h"

#include <wininet.h>

bool CreateUrlCacheFile(const std::wstring& url, size_t size, wchar_t* file) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    // Cleared so that a failure that names no file leaves no backslash to find, and the function
    // gives up.
    file[0] = L'\0';
    if (CreateUrlCacheEntryW(url.c_str(), static_cast<DWORD>(size), L"htm", file, 0)) return true;
    std::wstring folder = file;
    size_t slash = folder.find_last_of(L'\\');
    if (slash == std::wstring::npos) return false;
    folder.erase(slash);
    if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
      return false;
    }
  }
  return false;
}
