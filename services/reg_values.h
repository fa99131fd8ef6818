#pragma once

#include <windows.h>

#include <string>

class CProgressReporter;
class CStatsSinkBase;

// Registry values named by data from outside. The roots taken are
// HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS and
// HKEY_CURRENT_CONFIG; any other handle makes every function fail. Counts are
// added to, never reset. The tree functions refuse a whole root (empty key)
// and never enter or delete a link key.

bool IsRegRootAllowed(HKEY root);

// The key opens and the value can be queried.
bool RegValueExists(HKEY root, const std::wstring& key, const std::wstring& value_name);

// The key opens and the value is deleted.
bool DeleteRegValue(HKEY root, const std::wstring& key, const std::wstring& value_name);

// The predefined root's name, or empty text for any other handle.
std::wstring GetRootKeyName(HKEY root);

// Counts the key's values whose names match the pattern (MatchWildcard).
// False when the key cannot be opened or its values cannot all be listed.
bool CountMatchingRegValues(HKEY root, const std::wstring& key, const std::wstring& pattern,
                            int* count);

// As CountMatchingRegValues over the key and every key below it. False also
// when a key cannot be listed or the reporter says cancelled.
bool CountMatchingRegValuesRecursive(HKEY root, const std::wstring& key,
                                     const std::wstring& pattern, int* count,
                                     CProgressReporter* reporter);

// Deletes the key's values whose names match. A value that cannot be deleted
// is stepped over and makes the result false; the others still go.
bool DeleteMatchingRegValues(HKEY root, const std::wstring& key, const std::wstring& pattern,
                             int* count);

// As DeleteMatchingRegValues over the key tree, each key's count fed to the
// sink; afterwards every key of the tree left without values and subkeys is
// removed, the starting key included.
bool DeleteMatchingRegValuesRecursive(HKEY root, const std::wstring& key,
                                      const std::wstring& pattern, CProgressReporter* reporter,
                                      CStatsSinkBase* sink);
