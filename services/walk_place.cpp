#include "services/walk_place.h"

#include <windows.h>

#include "framework/scoped_handle.h"
#include "services/file_link.h"
#include "services/final_path.h"

namespace {

// The folder's full path with long names, without a trailing backslash but
// at a drive root: the final path it has when no folder of it is a link.
std::optional<std::wstring> OwnPath(const CString& folder) {
  wchar_t full[MAX_PATH];
  DWORD length = GetFullPathNameW(folder, MAX_PATH, full, nullptr);
  if (length == 0 || length >= MAX_PATH) return std::nullopt;
  wchar_t long_path[MAX_PATH];
  length = GetLongPathNameW(full, long_path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return std::nullopt;
  std::wstring path(long_path, length);
  while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
  return path;
}

}  // namespace

std::optional<std::wstring> WalkStartPlace(const CString& folder, bool follow_link) {
  if (follow_link) return FinalFolderPath(folder);
  // No folder of the path may be a link, the folder's own name included.
  std::optional<std::wstring> place = OwnPath(folder);
  if (!place || !IsAtPlace(folder, *place)) return std::nullopt;
  return place;
}

bool IsAtPlace(const CString& folder, const std::wstring& place) {
  ScopedHandle opened(CreateFileW(
      folder, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  return opened.IsValid() && !IsLinkHandle(opened.Get(), folder, place);
}
