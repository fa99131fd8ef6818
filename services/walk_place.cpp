#include "services/walk_place.h"

#include <windows.h>

#include "framework/scoped_handle.h"
#include "services/file_link.h"
#include "services/final_path.h"

std::optional<std::wstring> WalkStartPlace(const CString& folder, bool follow_link) {
  if (follow_link) return FinalFolderPath(folder);
  std::wstring path = folder.str();
  while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
  size_t slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos || slash + 1 == path.size()) return std::nullopt;
  std::optional<std::wstring> parent = FinalFolderPath(CString(path.substr(0, slash + 1)));
  if (!parent) return std::nullopt;
  std::wstring place = PlaceBelow(*parent, CString(path.substr(slash + 1)));
  if (!IsAtPlace(folder, place)) return std::nullopt;
  return place;
}

bool IsAtPlace(const CString& folder, const std::wstring& place) {
  ScopedHandle opened(CreateFileW(
      folder, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  return opened.IsValid() && !IsLinkHandle(opened.Get(), folder, place);
}
