#pragma once

#include <windows.h>

#include "cleaners/system/recent_doc.h"

class CProgressReporter;

// The file name of an Office list entry: the text after its last '\', else
// after its last '/', else the whole text.
CString OfficeDocName(const CString& path);

// Appends the values of one numbered list (`format` with first to last).
// A missing key adds nothing; always true.
bool ReadOfficeMruList(HKEY root, const wchar_t* key, RecentDocList& docs, const wchar_t* format,
                       int first, int last);

// Appends the entries of every Office list; false only when cancelled first.
bool ListOfficeRecentDocs(RecentDocList& docs, CProgressReporter& reporter);

// Deletes the numbered values of a key. False only when the key exists and
// cannot be opened.
bool DeleteNumberedRegValues(HKEY root, const wchar_t* key, const wchar_t* format, int first,
                             int last);

// Erases every Office list and the Office Recent folder; true when every
// counted list and the folder were erased.
bool ClearOfficeRecentDocs(CProgressReporter& reporter);
