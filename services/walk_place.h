#pragma once

#include <optional>
#include <string>

#include "framework/cstring.h"

// A walk through a folder tree keeps the place of each name it acts on: the
// final path of the folder it started from, taken once, joined with the names
// below (see OpenedByOwnName). A folder swapped for a link since leads
// elsewhere, and nothing is done through it.

// The place of the folder a walk starts from: where it leads, or, with links
// not followed (a place other users can write), its own full path, which no
// folder on the way may lead away from. Nothing when it cannot be opened, or
// when a link stands on the way where links are not followed.
std::optional<std::wstring> WalkStartPlace(const CString& folder, bool follow_link);

// The folder, opened as itself, is the one a walk found at `place`.
bool IsAtPlace(const CString& folder, const std::wstring& place);
