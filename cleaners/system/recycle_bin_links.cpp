/*
 * Takes links out of a drive's bin before the shell empties it. RemoveLinkItems makes one pass
 * over the data paths of the shell's items and one over the desktop trash; both delete through
 * RemoveLink and turn false when a link stays, which tells the caller not to empty the bin.
 */
#include "cleaners/system/recycle_bin_links.h"

#include <windows.h>

#include "cleaners/system/desktop_trash.h"
#include "engine/progress_reporter.h"
#include "services/file_link.h"
#include "services/log.h"
#include "services/name_delete.h"
#include "services/reparse_point.h"

namespace {

// `attributes` and `reparse_tag` as the name's own entry gives them.
bool IsLinkName(const CString& path, DWORD attributes, DWORD reparse_tag) {
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return IsFileLink(path);
  // A folder may carry no link tag and still lead elsewhere, so its path is classified as well.
  return IsLinkReparsePoint(attributes, reparse_tag) || ClassifyFolder(path) == FolderKind::kLink;
}

void LogKept(const CString& link, const CString& root) {
  Log(L"Did not empty the recycle bin of %s: it holds the link %s, which is removed only as "
      L"itself, never through to what it points to\n",
      root.GetString(), link.GetString());
}

// Only where the system opens a link as itself.
bool RemoveLink(const CString& path, DWORD attributes, const CString& root) {
  bool folder = attributes & FILE_ATTRIBUTE_DIRECTORY;
  if (DeleteFileName(path, folder).status == NameDeleteStatus::kDeleted) return true;
  LogKept(path, root);
  return false;
}

bool RemoveItemDataLinks(const std::vector<RecycleBinItem>& items, const CString& root) {
  bool removed = true;
  for (const RecycleBinItem& item : items) {
    WIN32_FIND_DATAW entry;
    // The order matters: `entry` holds values only once FindOwnEntry has succeeded, and IsLinkName
    // reads them. For a reparse point dwReserved0 is its tag.
    if (item.data.IsEmpty() || !IsItemOfDrive(item, root) || !FindOwnEntry(item.data, &entry) ||
        !IsLinkName(item.data, entry.dwFileAttributes, entry.dwReserved0)) {
      continue;
    }
    // A failure does not end the loop, so the remaining links are still tried and logged.
    if (!RemoveLink(item.data, entry.dwFileAttributes, root)) removed = false;
  }
  return removed;
}

// A link in place of an item's ".trashinfo" stays: without it the item's
// data would no longer be an item of the bin, nor erased.
bool RemoveTrashLinks(const CString& root, CProgressReporter* reporter) {
  CString trash = DesktopTrashFolder();
  if (trash.IsEmpty()) return true;
  bool removed = true;
  for (const TrashEntry& item : ListTrashEntries(trash)) {
    if (reporter && reporter->IsCancelled()) return false;
    if (IsFileLink(item.info)) {
      LogKept(item.info, root);
      removed = false;
    } else if (IsLinkName(item.data, item.attributes, item.reparse_tag)) {
      if (RemoveLink(item.data, item.attributes, root)) {
        // The ".trashinfo" goes only after its link is gone, so a link that stays keeps its
        // record.
        DeleteFileName(item.info);
      } else {
        removed = false;
      }
    }
  }
  return removed;
}

}  // namespace

bool RemoveLinkItems(const std::vector<RecycleBinItem>& items, const CString& root,
                     CProgressReporter* reporter) {
  // Run and stored first: placed left of the && below, a failure here would skip the trash pass.
  bool items_removed = RemoveItemDataLinks(items, root);
  return RemoveTrashLinks(root, reporter) && items_removed;
}
