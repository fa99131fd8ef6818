#pragma once

#include <windows.h>

#include <string>

// Registry fixtures that the plain API cannot make.

// A link key at root\key whose target is a native path such as
// "\Registry\Machine\SOFTWARE\...".
bool MakeLinkKey(HKEY root, const std::wstring& key, const std::wstring& target);
// Deletes the link key itself, never its target.
bool DeleteLinkKey(HKEY root, const std::wstring& key);
// A REG_SZ value whose name may hold NUL characters.
bool SetRawNameValue(HKEY root, const std::wstring& key, const std::wstring& name);

bool KeyExists(HKEY root, const std::wstring& key);
bool ValueExists(HKEY root, const std::wstring& key, const std::wstring& name);
// The number of values of the key, -1 when it cannot be opened.
int ValueCount(HKEY root, const std::wstring& key);
// Sets a REG_SZ value, creating the key.
bool SetText(HKEY root, const std::wstring& key, const std::wstring& name);
