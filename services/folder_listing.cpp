/*
 * Lists folders through one search routine, ListEntries, whose results the other functions filter
 * by attributes and join to full paths. ListFiles and ListSubfolders first check that the folder
 * exists, then share AppendEntries. The walk functions instead report an unlistable folder or an
 * overlong path as false, and they mark links rather than drop them.
 */
#include "services/folder_listing.h"

#include <shlwapi.h>

#include "framework/scoped_handle.h"
#include "services/file_mask.h"
#include "services/path_list.h"
#include "services/reparse_point.h"

namespace {

bool IsFolder(DWORD attributes) { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

bool IsLink(const FolderEntry& entry) {
  return IsLinkReparsePoint(entry.attributes, entry.reparse_tag);
}

bool IsDotOrDotDot(const CString& name) { return name == L"." || name == L".."; }

// Appends the folder joined with each entry the filter keeps; false when a
// joined path would be too long.
template <typename Keep>
bool AppendEntries(const CString& folder, const CString& mask, std::vector<CString>* paths,
                   Keep keep) {
  std::vector<FolderEntry> entries;
  ListEntries(folder, mask, &entries);
  bool complete = true;
  for (const FolderEntry& entry : entries) {
    if (!keep(entry)) continue;
    std::optional<CString> path = JoinPath(folder, entry.name);
    if (path) {
      paths->push_back(*path);
    } else {
      complete = false;
    }
  }
  return complete;
}

}  // namespace

Listing ListEntries(const CString& folder, const CString& mask, std::vector<FolderEntry>* entries) {
  std::optional<CString> pattern = JoinPath(folder, mask);
  if (!pattern) return Listing::kFailed;
  WIN32_FIND_DATAW found;
  // The short names are not needed; large fetches save round trips.
  ScopedFindHandle search(FindFirstFileExW(*pattern, FindExInfoBasic, &found, FindExSearchNameMatch,
                                           nullptr, FIND_FIRST_EX_LARGE_FETCH));
  if (!search.IsValid()) {
    DWORD error = GetLastError();
    // The search ran but matched nothing; any other error, such as a missing folder, counts as a
    // failed listing.
    bool nothing = error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES;
    return nothing ? Listing::kNothing : Listing::kFailed;
  }
  do {
    // The search also matches generated short names: "*.log" finds "a.logbook".
    if (!MatchFileMask(found.cFileName, mask.str())) continue;
    // The high half is widened before the shift, or its bits would be lost: high 1 and low 5 give
    // 4294967301.
    uint64_t size = (static_cast<uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
    // The search fills dwReserved0 with the tag only for a reparse point; otherwise its value is
    // undefined, so 0 is stored.
    const bool reparse_point = found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT;
    entries->push_back({CString(found.cFileName), found.dwFileAttributes, size,
                        reparse_point ? found.dwReserved0 : 0});
  } while (FindNextFileW(search.Get(), &found));
  return Listing::kFound;
}

bool ListFiles(const CString& folder, std::vector<CString>* files, const CString& mask) {
  // This check comes first because AppendEntries yields the same empty result for a missing folder
  // as for one without matches.
  if (!PathIsDirectoryW(folder)) return false;
  AppendEntries(folder, mask, files,
                [](const FolderEntry& entry) { return !IsFolder(entry.attributes); });
  return true;
}

bool ListSubfolders(const CString& folder, std::vector<CString>* folders, const CString& mask,
                    SubfolderLinks links) {
  if (!PathIsDirectoryW(folder)) return false;
  const bool follow = links == SubfolderLinks::kFollowed;
  // The leading-dot test drops "." and ".." along with names such as ".git".
  AppendEntries(folder, mask, folders, [follow](const FolderEntry& entry) {
    return IsFolder(entry.attributes) && (follow || !IsLink(entry)) &&
           !entry.name.str().starts_with(L'.');
  });
  return true;
}

bool ListSubfoldersForWalk(const CString& folder, std::vector<Subfolder>* subfolders) {
  std::vector<FolderEntry> entries;
  // kNothing is not a failure: the entries stay empty and the result is true.
  if (ListEntries(folder, L"*.*", &entries) == Listing::kFailed) return false;
  return SubfoldersForWalk(folder, entries, subfolders);
}

bool SubfoldersForWalk(const CString& folder, const std::vector<FolderEntry>& entries,
                       std::vector<Subfolder>* subfolders) {
  bool complete = true;
  for (const FolderEntry& entry : entries) {
    // Only the two dot entries are left out, so a folder named ".git" is walked although
    // ListSubfolders would omit it.
    if (!IsFolder(entry.attributes) || IsDotOrDotDot(entry.name)) continue;
    std::optional<CString> path = JoinPath(folder, entry.name);
    if (path) {
      // A link is handed on with its flag set, so the caller can treat it as an item without
      // descending into it.
      subfolders->push_back({*path, IsLink(entry), entry.name});
    } else {
      complete = false;
    }
  }
  return complete;
}

bool MatchesEveryName(const CString& mask) { return mask == L"*" || mask == L"*.*"; }
