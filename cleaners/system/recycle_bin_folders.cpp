#include "cleaners/system/recycle_bin_folders.h"

#include <windows.h>

#include "framework/scoped_handle.h"
#include "services/final_path.h"
#include "services/folder_listing.h"
#include "services/log.h"
#include "services/path_list.h"
#include "services/reparse_point.h"

namespace {

// The entry of the name in its folder, never followed; false when missing.
bool FindEntry(const CString& path, WIN32_FIND_DATAW* found) {
  ScopedFindHandle search(FindFirstFileW(path, found));
  return search.IsValid();
}

// Opened through any link, the folder must still be where its name is.
bool StandsAtItsName(const CString& folder) {
  ScopedHandle handle(CreateFileW(folder, FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  return handle.IsValid() && OpenedByOwnName(handle.Get(), folder);
}

bool IsRealFolderEntry(const CString& folder, const WIN32_FIND_DATAW& entry) {
  if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
  if (!IsLinkReparsePoint(entry.dwFileAttributes, entry.dwReserved0) && StandsAtItsName(folder)) {
    return true;
  }
  Log(L"Left %s alone: a recycle bin folder that is a link is never followed\n",
      folder.GetString());
  return false;
}

// Links among them too, so that each is logged.
void AppendRealSubfolders(const CString& folder, std::vector<CString>* real) {
  std::vector<Subfolder> subfolders;
  ListSubfoldersForWalk(folder, &subfolders);
  for (const Subfolder& subfolder : subfolders) {
    if (FileNameOf(subfolder.path).str().starts_with(L'.')) continue;
    if (IsRealBinFolder(subfolder.path)) real->push_back(subfolder.path);
  }
}

}  // namespace

bool IsRealBinFolder(const CString& folder) {
  WIN32_FIND_DATAW entry;
  return FindEntry(folder, &entry) && IsRealFolderEntry(folder, entry);
}

bool IsReachedWithoutLinks(const CString& path) {
  const std::wstring& text = path.str();
  // Each folder below the root in turn, each checked against a parent already
  // found real.
  for (size_t slash = text.find(L'\\', 3); slash != std::wstring::npos;
       slash = text.find(L'\\', slash + 1)) {
    if (!IsRealBinFolder(CString(text.substr(0, slash)))) return false;
  }
  return true;
}

RootBins FindRootBins(const CString& root) {
  RootBins bins;
  bins.root = root;
  WIN32_FIND_DATAW recycler, swept;
  bool has_recycler = FindEntry(root + L"RECYCLER", &recycler);
  bins.recycler = has_recycler && IsRealFolderEntry(root + L"RECYCLER", recycler);
  bins.recycled = IsRealBinFolder(root + L"Recycled");
  if (!FindEntry(root + L"Recycler", &swept)) return bins;
  // Where names ignore case both names find the one folder.
  bool same = has_recycler && wcscmp(recycler.cFileName, swept.cFileName) == 0;
  bins.recycler_swept = same ? bins.recycler : IsRealFolderEntry(root + L"Recycler", swept);
  return bins;
}

BinContents ListBinContents(const RootBins& bins) {
  std::vector<CString> folders;
  if (bins.recycler) AppendRealSubfolders(bins.root + L"RECYCLER", &folders);
  if (bins.recycled) folders.push_back(bins.root + L"Recycled");
  BinContents contents;
  for (const CString& folder : folders) {
    std::vector<CString> files;
    ListFiles(folder, &files, L"*");
    RemoveExcludedNames(&files, {L"INFO2", L"desktop.ini"});
    contents.files.insert(contents.files.end(), files.begin(), files.end());
    AppendRealSubfolders(folder, &contents.folders);
  }
  return contents;
}

std::vector<CString> SweptBinFolders(const RootBins& bins) {
  std::vector<CString> swept;
  if (bins.recycled) swept.push_back(bins.root + L"Recycled");
  if (bins.recycler_swept) swept.push_back(bins.root + L"Recycler");
  return swept;
}
