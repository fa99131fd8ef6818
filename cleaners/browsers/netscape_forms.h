#pragma once

#include <optional>

#include "cleaners/browsers/domain_entry.h"
#include "framework/cstring.h"

class CProgressReporter;

// The file in the profile folder that a preference of a preference file
// names, or nothing when the file cannot be read, the preference is not set
// or its value names no such file.
std::optional<CString> GetPrefFile(const CString& profile, const wchar_t* pref_file,
                                   const char* name);

// Counts the sites of the sign-on and form-data files that "user.js" and
// "prefs.js" of the Mozilla and Netscape 4 profiles name. False on a cancel
// or without an application-data folder.
bool GetNetscapeFormData(CDomainMap& domains, CProgressReporter* reporter);

// Erases those files; sets *restart when one could only be left for the
// next restart. True when every named file that exists went or waits for
// the restart.
bool DeleteNetscapeFormStorageData(bool overwrite, bool* restart = nullptr);
