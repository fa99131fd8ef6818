/*
 * Tells links from real files and folders by two tests in turn: the reparse tag, and whether an
 * opened handle's final path is the one its name calls for. Folders are judged first from their
 * directory entry and opened only when that entry shows a directory with no link tag. An atomic
 * override, read before each such open, makes it fail on demand.
 */
#include "services/file_link.h"

#include <atomic>
#include <string>

#include "framework/scoped_handle.h"
#include "services/final_path.h"
#include "services/reparse_point.h"

namespace {

std::atomic<DWORD> folder_open_failure{0};

HANDLE OpenFolderAttributes(const CString& path) {
  if (DWORD failure = folder_open_failure.load()) {
    // Leaves the last error as a refused CreateFileW would, so both failures look alike to whoever
    // reads it.
    SetLastError(failure);
    return INVALID_HANDLE_VALUE;
  }
  // Without FILE_FLAG_OPEN_REPARSE_POINT a link is followed, which is what lets the final path
  // give it away. CreateFileW opens a directory only with FILE_FLAG_BACKUP_SEMANTICS.
  return CreateFileW(path, FILE_READ_ATTRIBUTES,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

}  // namespace

bool IsLinkHandle(HANDLE file, const CString& path, const std::wstring& place) {
  FILE_ATTRIBUTE_TAG_INFO tag = {};
  if (GetFileInformationByHandleEx(file, FileAttributeTagInfo, &tag, sizeof(tag)) &&
      IsLinkReparsePoint(tag.FileAttributes, tag.ReparseTag)) {
    return true;
  }
  // Also reached when the tag query fails: the final path then decides alone.
  return !OpenedByOwnName(file, path, place);
}

bool IsFileLink(const CString& path) {
  ScopedHandle file(CreateFileW(path, FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  return file.IsValid() && IsLinkHandle(file.Get(), path);
}

bool FindOwnEntry(const CString& path, WIN32_FIND_DATAW* entry) {
  ScopedFindHandle search(FindFirstFileW(path, entry));
  return search.IsValid();
}

FolderKind ClassifyFolderEntry(const CString& path, const WIN32_FIND_DATAW& entry) {
  if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return FolderKind::kNoFolder;
  if (IsLinkReparsePoint(entry.dwFileAttributes, entry.dwReserved0)) return FolderKind::kLink;
  // Opened through any link, the folder must still be where its name is.
  ScopedHandle folder(OpenFolderAttributes(path));
  if (!folder.IsValid()) return FolderKind::kUnopenable;
  return OpenedByOwnName(folder.Get(), path) ? FolderKind::kRealFolder : FolderKind::kLink;
}

FolderKind ClassifyFolder(const CString& path) {
  WIN32_FIND_DATAW entry;
  if (!FindOwnEntry(path, &entry)) return FolderKind::kNoFolder;
  return ClassifyFolderEntry(path, entry);
}

bool IsEveryFolderAbove(const CString& path, const std::function<bool(const CString&)>& passes) {
  const std::wstring& text = path.str();
  // Starts past the root of a drive path: C:\a\b\f.txt asks C:\a, then C:\a\b, and not the file
  // itself.
  for (size_t slash = text.find(L'\\', 3); slash != std::wstring::npos;
       slash = text.find(L'\\', slash + 1)) {
    if (!passes(CString(text.substr(0, slash)))) return false;
  }
  return true;
}

void SetFolderOpenFailureOverride(DWORD error) { folder_open_failure.store(error); }
