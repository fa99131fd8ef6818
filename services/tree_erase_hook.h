#pragma once

#include <functional>

#include "framework/cstring.h"

// The points of a tree erase at which another user could swap a folder for a
// link: after a folder was listed and its files erased, before its
// subfolders are used; and after a subfolder was found at its place, before
// anything in it is opened. Tests hook them to make such a swap; the program
// never does.
enum class TreeErasePoint { kListed, kSubfolderChecked };

using TreeEraseHook = std::function<void(TreeErasePoint point, const CString& folder)>;

// Replaces the hook; an empty one removes it.
void SetTreeEraseHook(TreeEraseHook hook);

void RunTreeEraseHook(TreeErasePoint point, const CString& folder);
