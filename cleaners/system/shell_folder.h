#pragma once

#include <windows.h>

#include <shlobj.h>

#include <memory>

#include "framework/ref_ptr.h"

// An item id list the shell allocated.
struct ItemIdFree {
  void operator()(ITEMIDLIST* item) const { CoTaskMemFree(item); }
};
using ItemIdList = std::unique_ptr<ITEMIDLIST, ItemIdFree>;

// The shell folder of a special folder (a CSIDL_ value) as the interface
// `iid`; false when the shell has none.
bool BindSpecialFolder(int csidl, REFIID iid, void** folder);

template <typename Folder>
RefPtr<Folder> BindSpecialFolder(int csidl, REFIID iid) {
  void* raw = nullptr;
  if (!BindSpecialFolder(csidl, iid, &raw)) return nullptr;
  return RefPtr<Folder>::Adopt(static_cast<Folder*>(raw));
}
