/*
 * Opens the folder, lets the system resolve the links on the way, and judges the resulting final
 * path by its form alone, so a link to a root counts as that root.
 */
#include "services/drive_root.h"

#include <windows.h>

#include <string_view>

#include "framework/scoped_handle.h"

namespace {

constexpr std::wstring_view kLocalPrefix = L"\\\\?\\";
constexpr std::wstring_view kUncPrefix = L"\\\\?\\UNC\\";

// "\\?\X:\", or "\\?\UNC\server\share" with or without its backslash.
bool IsRootFinalPath(std::wstring_view path) {
  // Tested first, because a UNC path also starts with the local prefix.
  if (path.starts_with(kUncPrefix)) {
    std::wstring_view share = path.substr(kUncPrefix.size());
    if (share.ends_with(L'\\')) share.remove_suffix(1);
    size_t slash = share.find(L'\\');
    // Exactly two non-empty parts: server\share passes, while server alone or server\share\folder
    // does not.
    return slash != std::wstring_view::npos && slash != 0 && slash + 1 < share.size() &&
           share.find(L'\\', slash + 1) == std::wstring_view::npos;
  }
  if (!path.starts_with(kLocalPrefix)) return false;
  std::wstring_view drive = path.substr(kLocalPrefix.size());
  return drive.size() == 3 && drive[1] == L':' && drive[2] == L'\\';
}

}  // namespace

bool IsDriveRootFolder(const CString& folder) {
  // Backup semantics are what lets CreateFileW open a folder; no access right is asked for, as
  // only the path is queried.
  ScopedHandle handle(CreateFileW(folder, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!handle.IsValid()) return false;
  // A root's final path is short; a longer one is no root.
  wchar_t final[MAX_PATH];
  DWORD length = GetFinalPathNameByHandleW(handle.Get(), final, MAX_PATH,
                                           FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (length == 0 || length >= MAX_PATH) return false;
  return IsRootFinalPath(std::wstring_view(final, length));
}
