#pragma once

#include <string>
#include <string_view>

// Folders and files that only the current user can open: their access list
// names that user alone (under Wine: the Unix modes 0700 and 0600).

// Makes a new folder; false when it cannot, or when the name is taken.
bool CreateUserOnlyFolder(const std::wstring& path);

// Writes the file whole: through a new file beside it, moved over it only
// once every byte is written.
bool WriteUserOnlyFile(const std::wstring& path, std::string_view bytes);
