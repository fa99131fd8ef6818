#pragma once

#include <string>
#include <vector>

// The platform's own calls that read or remove what the system cleaners do,
// for the sample benchmark's anchors. Each returns how many items it met.

// A folder the shell names (CSIDL_*), without a final backslash.
std::wstring ShellFolderPath(int csidl);

// The files of a tree whose names match `mask` (links neither followed nor
// taken), less the names in `left_out`.
void PlainTreeFiles(const std::wstring& folder, const wchar_t* mask,
                    const std::vector<std::wstring>& left_out, std::vector<std::wstring>* files);

// The Recent folder's shortcuts loaded through IShellLinkW and IPersistFile,
// with their display names and their targets' type names.
size_t PlainReadRecentLinks();

// The Office lists' registry values with their type names, and Word's list
// through its automation.
size_t PlainReadOfficeLists();

// The messengers' history files, found as their registry values name them.
void PlainHistoryFiles(std::vector<std::wstring>* files);

// The roots of the fixed drives, such as "C:\".
std::vector<std::wstring> PlainFixedDrives();

// The shell's count of the recycle bin of every fixed drive.
size_t PlainQueryBins();

// Deletes the Office lists' values and keys and empties Word's list.
size_t PlainClearOfficeLists();

// The shell's empty of the recycle bin of every fixed drive.
size_t PlainEmptyBins();

// Removes the subfolders of a tree that are empty, deepest first; a link to
// a folder is removed, never followed.
size_t PlainRemoveEmptySubfolders(const std::wstring& folder);
