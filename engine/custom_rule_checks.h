#pragma once

#include <optional>
#include <string>
#include <vector>

// Checks on the rules of a ".pld" file, whose every field may be hostile.

// One path macro and what it stands for.
struct PathMacro {
  std::wstring macro;
  std::wstring value;
};

// The path with every occurrence of each macro replaced, in order. Nothing
// when a macro the path holds stands for empty text: the rest of the path
// would name another place.
std::optional<std::wstring> ExpandRuleMacros(const std::wstring& path,
                                             const std::vector<PathMacro>& macros);

// The same, a macro with empty text simply removed.
std::wstring ReplaceRuleMacros(const std::wstring& path, const std::vector<PathMacro>& macros);

// A full path ("X:\..." or "\\server\share\...") with "." and ".." resolved,
// "/" read as "\", doubled separators and a trailing one dropped (a drive root
// keeps its "\"). Nothing for relative, drive-relative and device paths,
// streams, wildcards, "|", control characters, names ending in "." or " ", and
// ".." above the root.
std::optional<std::wstring> ResolveRulePath(const std::wstring& path);

// A drive root ("X:\") or a share root ("\\server\share").
bool IsRootPath(const std::wstring& resolved);

// A name of a file in one folder: not empty, no "\", "/", ":", not "." or
// "..", no control characters.
bool IsPlainName(const std::wstring& name);

// Every piece of a "|"-separated mask list is a plain name (an empty list
// has none).
bool IsPlainMaskList(const std::wstring& masks);

// The resolved paths equal regardless of letter case (ASCII).
bool SamePath(const std::wstring& a, const std::wstring& b);
