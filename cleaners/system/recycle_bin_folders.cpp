/*
 * Finds the bin folders at a drive root, leaves out those that are links, and lists what they
 * hold. FindRootBins makes the checks once, and its flags steer both ListBinContents, which gives
 * the deleted items, and SweptBinFolders, which gives the folders to empty afterwards. Subfolders
 * are checked again one by one as they are listed.
 */
#include "cleaners/system/recycle_bin_folders.h"

#include <windows.h>

#include "services/file_link.h"
#include "services/folder_listing.h"
#include "services/log.h"
#include "services/path_list.h"

namespace {

// Links, and folders that cannot be opened to tell, are logged.
bool IsRealFolderEntry(const CString& folder, const WIN32_FIND_DATAW& entry) {
  FolderKind kind = ClassifyFolderEntry(folder, entry);
  if (kind == FolderKind::kRealFolder) return true;
  if (kind == FolderKind::kNoFolder) return false;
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
  return FindOwnEntry(folder, &entry) && IsRealFolderEntry(folder, entry);
}

bool IsReachedWithoutLinks(const CString& path) {
  return IsEveryFolderAbove(path, IsRealBinFolder);
}

RootBins FindRootBins(const CString& root) {
  RootBins bins;
  bins.root = root;
  WIN32_FIND_DATAW recycler, swept;
  bool has_recycler = FindOwnEntry(root + L"RECYCLER", &recycler);
  bins.recycler = has_recycler && IsRealFolderEntry(root + L"RECYCLER", recycler);
  bins.recycled = IsRealBinFolder(root + L"Recycled");
  if (!FindOwnEntry(root + L"Recycler", &swept)) return bins;
  // Where names ignore case both names find the one folder.
  bool same = has_recycler && wcscmp(recycler.cFileName, swept.cFileName) == 0;
  // The first answer is reused so that one link is not logged twice. If the folder on disk is
  // named "Recycler", both lookups return that same cFileName; two entries that differ in case
  // each get a check.
  bins.recycler_swept = same ? bins.recycler : IsRealFolderEntry(root + L"Recycler", swept);
  return bins;
}

BinContents ListBinContents(const RootBins& bins) {
  std::vector<CString> folders;
  // Only the subfolders of "RECYCLER" hold items, while "Recycled" holds them itself:
  // C:\RECYCLER\S-1\Dc1.txt is listed, a loose file directly in C:\RECYCLER is not.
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
