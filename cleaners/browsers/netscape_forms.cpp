/*
 * Finds the saved sign-on and form data files through the names that a profile's preference files
 * give them, then counts their sites or deletes them. Both `user.js` and `prefs.js` are asked,
 * each for both names. Counting and deleting build the paths through NamedFile, so they accept the
 * same names. The deletion looks the names up again and needs nothing from the scan.
 */
#include "cleaners/browsers/netscape_forms.h"

#include <windows.h>

#include <string>

#include "cleaners/browsers/netscape_profiles.h"
#include "cleaners/browsers/netscape_text.h"
#include "htmlview/utf8.h"
#include "services/file_erase.h"
#include "services/file_link.h"
#include "services/file_readers.h"
#include "services/log.h"

namespace {

constexpr int kRandomBytes = 1;
constexpr const wchar_t* kPrefFiles[] = {L"user.js", L"prefs.js"};
constexpr char kSignonPref[] = "signon.SignonFileName";
constexpr char kFormDataPref[] = "wallet.SchemaValueFileName";

std::optional<CString> NamedFile(const CString& profile, std::string_view prefs, const char* name) {
  std::optional<std::string> value = FindPrefValue(prefs, name);
  // The value comes from a text file, so it must pass as a file name of the profile before it is
  // joined to the folder. A refused name is treated like a missing preference.
  if (!value || !IsProfileFileName(*value)) return std::nullopt;
  return profile + CString(FromUtf8(*value));
}

void LogFormsError(const wchar_t* what, const CString& path, DWORD error) {
  std::wstring line = std::wstring(L"DeleteNetscapeFormStorageData: ") + what + path.str() +
                      L" Error code:" + std::to_wstring(error) + L"\n";
  Log(L"%s", line.c_str());
}

// The preference file is read once for both files it may name.
void CountNamedFiles(const CString& profile, const wchar_t* pref_file, CDomainMap& domains) {
  const std::string prefs = ReadTextFile(profile + pref_file);
  if (std::optional<CString> file = NamedFile(profile, prefs, kSignonPref)) {
    CountSignonSites(ReadTextFile(*file), domains);
  }
  if (std::optional<CString> file = NamedFile(profile, prefs, kFormDataPref)) {
    CountFormDataSites(ReadTextFile(*file), domains);
  }
}

}  // namespace

std::optional<CString> GetPrefFile(const CString& profile, const wchar_t* pref_file,
                                   const char* name) {
  return NamedFile(profile, ReadTextFile(profile + pref_file), name);
}

bool GetNetscapeFormData(CDomainMap& domains, CProgressReporter* reporter) {
  ProfileWalk walk{.firefox = false, .stepEmpty = true, .dots = L""};
  WalkEnd end = WalkProfiles(walk, reporter, [&](const CString& profile, ProfileProgress&) {
    for (const wchar_t* pref_file : kPrefFiles) CountNamedFiles(profile, pref_file, domains);
    return true;
  });
  // A walk that ends in any other way than done, such as by a cancel, makes the result false.
  return end == WalkEnd::kDone;
}

bool DeleteNetscapeFormStorageData(bool overwrite, bool* restart) {
  bool result = true;
  WalkEnd end =
      WalkProfiles({.firefox = false}, nullptr, [&](const CString& profile, ProfileProgress&) {
        for (const wchar_t* pref_file : kPrefFiles) {
          for (const char* pref : {kSignonPref, kFormDataPref}) {
            std::optional<CString> path = GetPrefFile(profile, pref_file, pref);
            if (!path) continue;
            // A link is left as it is, and so is what it points to.
            if (IsFileLink(*path)) {
              LogFormsError(L"link left as it is:", *path, ERROR_CANT_ACCESS_FILE);
              result = false;
              continue;
            }
            uint64_t erased = EraseFile(*path, overwrite, kRandomBytes, nullptr, nullptr);
            if (erased == kEraseScheduled && restart) *restart = true;
            // The scheduled mark is not 0 either, so a file that waits for the restart counts as a
            // success.
            if (erased != 0) continue;
            // Read before the logging below, which could change it.
            DWORD error = GetLastError();
            // A preference may name a file that does not exist, or both preference files the same
            // one, already deleted on the first pass. Neither is a failure.
            if (IsMissingFileError(error)) continue;
            LogFormsError(L"unable delete file:", *path, error);
            result = false;
          }
        }
        return true;
      });
  return end == WalkEnd::kDone && result;
}
