#pragma once

#include "cleaners/browsers/domain_entry.h"
#include "engine/progress_reporter.h"

// Internet Explorer's AutoComplete entries in the current user's Protected
// Storage tree. Both functions give the user and the local system full access
// to the tree while they work, and put every access list they changed back.

// Counts the entries by field name or web site into `domains`. True in every
// case: a tree that cannot be reached holds nothing.
bool ScanIEFormData(CDomainMap& domains, CProgressReporter* reporter);

// Deletes the AutoComplete tree; true when it is gone (or was never there),
// false when it is still there or the user cancelled.
bool ClearIEFormData(CProgressReporter* reporter);

// The user's Protected Storage key below HKEY_CURRENT_USER.
std::wstring ProtectedStorageKey(const std::wstring& user);
// Its AutoComplete type key, the one the clear deletes.
std::wstring FormDataTypeKey(const std::wstring& user);
// The key whose subkeys are the entries.
std::wstring FormDataItemKey(const std::wstring& user);

// The row an entry's subkey counts under, or empty when it does not count.
std::wstring FormDataKeyOf(const std::wstring& subkey);
