#pragma once

#include <string>

// The user's Recent folder, without a final backslash; empty when unknown.
std::wstring RecentFolder();

// Saves a shortcut to `target` at `link_path` through IShellLinkW and
// IPersistFile (COM must be initialised). The target need not exist.
bool SaveShortcut(const std::wstring& link_path, const std::wstring& target);
