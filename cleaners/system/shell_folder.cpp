/*
 * Looks up a special folder's id list and has the desktop folder bind it to the requested
 * interface, releasing list and desktop on every return.
 */
#include "cleaners/system/shell_folder.h"

bool BindSpecialFolder(int csidl, REFIID iid, void** folder) {
  ITEMIDLIST* raw_id = nullptr;
  if (FAILED(SHGetSpecialFolderLocation(nullptr, csidl, &raw_id))) return false;
  ItemIdList id(raw_id);
  IShellFolder* raw_desktop = nullptr;
  if (FAILED(SHGetDesktopFolder(&raw_desktop))) return false;
  auto desktop = RefPtr<IShellFolder>::Adopt(raw_desktop);
  *folder = nullptr;
  return SUCCEEDED(desktop->BindToObject(id.get(), nullptr, iid, folder)) && *folder;
}
