#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "framework/cstring.h"

// True when `file`, opened through `path`, is what the name itself holds: the
// file or folder the name stands for, or on systems that open a link as
// itself, the link. False for a handle that reached another file through a
// link, and when the final paths cannot be read: such a handle is never
// written or deleted through.
// With `expected` (a walk's place for the name, see PlaceBelow), the handle's
// final path must be that place: a folder on the way that was swapped for a
// link since the walk began leads elsewhere.
bool OpenedByOwnName(HANDLE file, const CString& path, const std::wstring& expected = {});

// The final path of a folder, every link on the way resolved; taken once
// where a walk begins. Nothing when the folder cannot be opened.
std::optional<std::wstring> FinalFolderPath(const CString& folder);

// Two final paths of the same place, compared as the file system names do.
bool IsSamePlace(const std::wstring& place, const std::wstring& other);

// The place of `name` below a folder whose place is `folder`.
std::wstring PlaceBelow(const std::wstring& folder, const CString& name);
