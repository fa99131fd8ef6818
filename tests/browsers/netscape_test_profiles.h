#pragma once

#include <string>

#include "tests/support/temp_folder.h"

// Profiles of the three browser families where the cleaners look for them:
// below the real application-data folder ("Mozilla", which a fresh prefix
// does not have) and, for Netscape 4, a folder of the test's own named by
// HKCU values. Everything is removed again at the end of the test.
class NetscapeTestProfiles {
 public:
  NetscapeTestProfiles();
  ~NetscapeTestProfiles();
  NetscapeTestProfiles(const NetscapeTestProfiles&) = delete;
  NetscapeTestProfiles& operator=(const NetscapeTestProfiles&) = delete;

  // Each returns the profile folder with a final backslash, made when missing.
  std::wstring Mozilla(const std::wstring& profile, const std::wstring& folder);
  std::wstring Firefox(const std::wstring& profile);
  std::wstring Netscape4(const std::wstring& user = L"default");

  const std::wstring& appData() const { return app_data_; }
  // A folder of the test's own, outside the profiles.
  const TempFolder& outside() const { return outside_; }

 private:
  std::wstring app_data_;
  TempFolder outside_;
};

inline constexpr wchar_t kNetscapeMainKey[] = L"Software\\Netscape\\Netscape Navigator\\Main";
inline constexpr wchar_t kNetscapeBiffKey[] = L"Software\\Netscape\\Netscape Navigator\\biff";

// Makes each folder of a path in turn; false when the last is not there.
bool MakeFolders(const std::wstring& path);
