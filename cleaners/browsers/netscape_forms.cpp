#include "cleaners/browsers/netscape_forms.h"

#include <windows.h>

#include <string>

#include "cleaners/browsers/netscape_profiles.h"
#include "cleaners/browsers/netscape_text.h"
#include "htmlview/utf8.h"
#include "services/file_erase.h"
#include "services/file_readers.h"
#include "services/log.h"

namespace {

constexpr int kRandomBytes = 1;
constexpr const wchar_t* kPrefFiles[] = {L"user.js", L"prefs.js"};
constexpr char kSignonPref[] = "signon.SignonFileName";
constexpr char kFormDataPref[] = "wallet.SchemaValueFileName";

void CountNamedFile(const CString& profile, const wchar_t* pref_file, const char* pref,
                    void (*count)(std::string_view, CDomainMap&), CDomainMap& domains) {
  if (std::optional<CString> file = GetPrefFile(profile, pref_file, pref)) {
    count(ReadTextFile(*file), domains);
  }
}

}  // namespace

std::optional<CString> GetPrefFile(const CString& profile, const wchar_t* pref_file,
                                   const char* name) {
  std::optional<std::string> value = FindPrefValue(ReadTextFile(profile + pref_file), name);
  if (!value || !IsProfileFileName(*value)) return std::nullopt;
  return profile + CString(FromUtf8(*value));
}

bool GetNetscapeFormData(CDomainMap& domains, CProgressReporter* reporter) {
  ProfileWalk walk{.firefox = false, .stepEmpty = true, .dots = L""};
  WalkEnd end = WalkProfiles(walk, reporter, [&](const CString& profile, ProfileProgress&) {
    for (const wchar_t* pref_file : kPrefFiles) {
      CountNamedFile(profile, pref_file, kSignonPref, &CountSignonSites, domains);
      CountNamedFile(profile, pref_file, kFormDataPref, &CountFormDataSites, domains);
    }
    return true;
  });
  return end == WalkEnd::kDone;
}

bool DeleteNetscapeFormStorageData(bool overwrite) {
  bool result = true;
  WalkEnd end =
      WalkProfiles({.firefox = false}, nullptr, [&](const CString& profile, ProfileProgress&) {
        for (const wchar_t* pref_file : kPrefFiles) {
          for (const char* pref : {kSignonPref, kFormDataPref}) {
            std::optional<CString> path = GetPrefFile(profile, pref_file, pref);
            if (!path) continue;
            uint64_t erased = EraseFile(*path, overwrite, kRandomBytes, nullptr, nullptr);
            if (erased != 0 && erased != kEraseScheduled) continue;
            DWORD error = GetLastError();
            if (IsMissingFileError(error)) continue;
            std::wstring line = L"DeleteNetscapeFormStorageData: unable delete file:" +
                                path->str() + L" Error code:" + std::to_wstring(error) + L"\n";
            Log(L"%s", line.c_str());
            result = false;
          }
        }
        return true;
      });
  return end == WalkEnd::kDone && result;
}
