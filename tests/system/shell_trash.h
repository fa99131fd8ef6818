#pragma once

#include <string>

// Moves a file or folder to the recycle bin the way Explorer does
// (SHFileOperationW with undo allowed); false when the shell refused.
bool MoveToRecycleBin(const std::wstring& path);

// The freedesktop trash folder Wine's recycle bin lives in, as a Win32 path;
// empty when XDG_DATA_HOME is not set.
std::wstring TrashFolder();

// The number of entries in the trash's "files" folder.
int CountTrashedItems();

// Removes whatever the trash holds, behind the shell's back.
void ClearTrashFolder();
