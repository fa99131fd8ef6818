#pragma once

#include <string>

// Moves a file or folder to the recycle bin the way Explorer does
// (SHFileOperationW with undo allowed); false when the shell refused.
bool MoveToRecycleBin(const std::wstring& path);

// The freedesktop trash folder Wine's recycle bin lives in, as a Win32 path;
// empty when XDG_DATA_HOME is not set.
std::wstring TrashFolder();

// The two names of an item of the trash, as a desktop program puts one
// there: its data in "files", and "<name>.trashinfo" in "info".
struct TrashItemPaths {
  std::wstring data;
  std::wstring info;
};
TrashItemPaths TrashItem(const std::wstring& name);

// Writes an item's ".trashinfo": deleted from `unix_path`.
bool WriteTrashInfo(const std::wstring& info, const std::string& unix_path);

// The number of entries in the trash's "files" folder.
int CountTrashedItems();

// Removes whatever the trash holds, behind the shell's back.
void ClearTrashFolder();
