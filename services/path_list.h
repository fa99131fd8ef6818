#pragma once

#include <optional>
#include <vector>

#include "framework/cstring.h"

// The longest path the platform's file search takes, its end included.
inline constexpr int kMaxPathChars = 260;

// The pieces of a "|"-separated list in order; an empty text holds none, an
// empty piece (as behind a trailing "|") is kept.
std::vector<CString> SplitBarList(const CString& list);

// The folder and the name joined with one backslash, none being added when
// the folder ends with a backslash or a slash; nothing when the path would not
// fit the file search.
std::optional<CString> JoinPath(const CString& folder, const CString& name);

// The text after the last backslash, or the whole path when there is none.
CString FileNameOf(const CString& path);

// Removes every path whose file name equals one of the names exactly.
void RemoveExcludedNames(std::vector<CString>* paths, const std::vector<CString>& names);
