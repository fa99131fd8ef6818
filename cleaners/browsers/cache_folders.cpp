/*
 * Finds the URL cache's folders through the shell, tests whether a path really lies inside one of
 * them, and erases a folder as a whole. The path test compares absolute forms as text first and
 * then asks the file system about links, because a link below the folder could lead out of it. The
 * erase feeds a local tally that is built on the caller's sink and split into three results at the
 * end.
 */
#include "cleaners/browsers/cache_folders.h"

#include <shlobj.h>
#include <windows.h>

#include "engine/progress_reporter.h"
#include "engine/stats_sink.h"
#include "services/file_sets.h"

namespace {

constexpr int kFillBytes = 0;

std::wstring FullPath(const std::wstring& path) {
  if (path.empty()) return std::wstring();
  DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (length == 0) return std::wstring();
  // The first call's length counts the terminating null and the second's does not: for "C:\a" they
  // are 5 and 4. A second result as large as the buffer means the path no longer fitted.
  std::wstring full(length, L'\0');
  length = GetFullPathNameW(path.c_str(), length, full.data(), nullptr);
  if (length == 0 || length >= full.size()) return std::wstring();
  full.resize(length);
  while (!full.empty() && full.back() == L'\\') full.pop_back();
  return full;
}

// The character after the folder's length must be a backslash, so "C:\Cache2\x" is not taken as
// inside "C:\Cache". The folder itself does not count as inside either.
bool StartsWithFolder(const std::wstring& path, const std::wstring& folder) {
  return !folder.empty() && path.size() > folder.size() + 1 && path[folder.size()] == L'\\' &&
         CompareStringOrdinal(path.c_str(), static_cast<int>(folder.size()), folder.c_str(),
                              static_cast<int>(folder.size()), TRUE) == CSTR_EQUAL;
}

bool HasLinkBelow(const std::wstring& path, size_t folder_length) {
  // Tests each longer prefix in turn: for "C:\Cache\a\b" and length 8, first "C:\Cache\a", then
  // the whole path. A part whose attributes cannot be read does not count as a link.
  for (size_t end = path.find(L'\\', folder_length + 1);; end = path.find(L'\\', end + 1)) {
    DWORD attributes = GetFileAttributesW(path.substr(0, end).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
      return true;
    }
    if (end == std::wstring::npos) return false;
  }
}

}  // namespace

std::vector<std::wstring> GetUrlCacheFolders() {
  std::vector<std::wstring> folders;
  for (int id : {CSIDL_INTERNET_CACHE, CSIDL_COOKIES, CSIDL_HISTORY}) {
    CString folder;
    if (FindUrlCacheFolder(id, &folder)) folders.push_back(folder.str());
  }
  return folders;
}

bool IsInsideFolders(const std::wstring& path, const std::vector<std::wstring>& folders) {
  std::wstring full = FullPath(path);
  for (const std::wstring& folder : folders) {
    std::wstring root = FullPath(folder);
    // The first folder that contains the path decides; later ones are not tried.
    if (StartsWithFolder(full, root)) return !HasLinkBelow(full, root.size());
  }
  return false;
}

bool FindUrlCacheFolder(int csidl, CString* folder) {
  wchar_t path[MAX_PATH] = L"";
  if (!SHGetSpecialFolderPathW(nullptr, path, csidl, FALSE) || !path[0]) return false;
  *folder = path;
  return true;
}

FolderEraseTally EraseWholeFolder(const CString& folder, bool* restart, CProgressReporter* reporter,
                                  CStatsSinkBase* sink) {
  CStatsAccumulator tally(sink);
  EraseFilesRecursive(folder, restart, {}, {}, L"*", false, true, kFillBytes, nullptr, reporter,
                      &tally);
  if (sink && tally.stayed.count != 0) sink->AddFailed(tally.stayed);
  return {tally.erased, tally.scheduled, tally.stayed};
}
