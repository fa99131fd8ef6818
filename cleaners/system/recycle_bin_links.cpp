#include "cleaners/system/recycle_bin_links.h"

#include <windows.h>

#include "cleaners/system/desktop_trash.h"
#include "services/file_link.h"
#include "services/log.h"
#include "services/name_delete.h"

namespace {

bool IsFolderEntry(const CString& path, WIN32_FIND_DATAW* entry) {
  return FindOwnEntry(path, entry) && (entry->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsLinkName(const CString& path) {
  WIN32_FIND_DATAW entry;
  if (IsFolderEntry(path, &entry)) return ClassifyFolderEntry(path, entry) == FolderKind::kLink;
  return IsFileLink(path);
}

void LogKept(const CString& link, const CString& root) {
  Log(L"Did not empty the recycle bin of %s: it holds the link %s, which is removed only as "
      L"itself, never through to what it points to\n",
      root.GetString(), link.GetString());
}

// Only where the system opens a link as itself.
bool RemoveLink(const CString& path, const CString& root) {
  WIN32_FIND_DATAW entry;
  if (DeleteFileName(path, IsFolderEntry(path, &entry)).status == NameDeleteStatus::kDeleted) {
    return true;
  }
  LogKept(path, root);
  return false;
}

bool RemoveItemDataLinks(const std::vector<RecycleBinItem>& items, const CString& root) {
  bool removed = true;
  for (const RecycleBinItem& item : items) {
    if (item.data.IsEmpty() || !IsItemOfDrive(item, root) || !IsLinkName(item.data)) continue;
    if (!RemoveLink(item.data, root)) removed = false;
  }
  return removed;
}

// A link in place of an item's ".trashinfo" stays: without it the item's
// data would no longer be an item of the bin, nor erased.
bool RemoveTrashLinks(const CString& root) {
  CString trash = DesktopTrashFolder();
  if (trash.IsEmpty()) return true;
  bool removed = true;
  for (const TrashEntry& item : ListTrashEntries(trash)) {
    if (IsFileLink(item.info)) {
      LogKept(item.info, root);
      removed = false;
    } else if (IsLinkName(item.data)) {
      if (RemoveLink(item.data, root)) {
        DeleteFileName(item.info);
      } else {
        removed = false;
      }
    }
  }
  return removed;
}

}  // namespace

bool RemoveLinkItems(const std::vector<RecycleBinItem>& items, const CString& root) {
  bool items_removed = RemoveItemDataLinks(items, root);
  return RemoveTrashLinks(root) && items_removed;
}
