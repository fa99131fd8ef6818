#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Registry keys with access lists of a test's choosing, given and read as
// SDDL text, and their removal however they are locked.

// The process's user SID as text, by the system's own conversion.
std::wstring UserSidText();

// A protected list for the local system alone, as Windows keeps the keys
// the AutoComplete cleaner has to open.
extern const wchar_t kSystemOnly[];
// Owned by the system; the user may only take it back (WRITE_OWNER): its
// list can be neither read nor changed.
std::wstring Unchangeable();

bool CreateKey(HKEY root, const std::wstring& key);
// Sets what the SDDL text holds (owner and/or access list).
bool LockKey(HKEY root, const std::wstring& key, const std::wstring& sddl);
// Locks every key of the tree, each key's subkeys before it.
bool LockTree(HKEY root, const std::wstring& key, const std::wstring& sddl);
// The key's access list as SDDL text, or "(unreadable)".
std::wstring DaclText(HKEY root, const std::wstring& key);
// The access lists of the key and of every key below it, parents first, as
// "path=list" lines; the listing needs no access to the keys themselves.
std::vector<std::wstring> TreeDacls(HKEY root, const std::wstring& key);
bool KeyExists(HKEY root, const std::wstring& key);
// Takes every key of the tree back for the user, then deletes it.
void RemoveLockedTree(HKEY root, const std::wstring& key);
