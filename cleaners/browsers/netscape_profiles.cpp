#include "cleaners/browsers/netscape_profiles.h"

#include <shlobj.h>
#include <windows.h>

#include <cwctype>

#include "engine/progress_reporter.h"
#include "services/drive_root.h"
#include "services/folder_listing.h"

namespace {

constexpr wchar_t kNetscapeKey[] = L"Software\\Netscape\\Netscape Navigator\\";

bool GetAppDataFolder(CString* folder) {
  wchar_t path[MAX_PATH] = L"";
  if (!SHGetSpecialFolderPathW(nullptr, path, CSIDL_APPDATA, FALSE) || !path[0]) return false;
  *folder = path;
  return true;
}

// Profiles are followed when they are links: the user moved them. At or
// below a drive root on the way, where anyone may plant a link, none is.
std::vector<CString> Subfolders(const CString& folder) {
  std::vector<CString> folders;
  SubfolderLinks links =
      IsAtOrBelowDriveRoot(folder) ? SubfolderLinks::kLeftOut : SubfolderLinks::kFollowed;
  ListSubfolders(folder, &folders, L"*.*", links);
  return folders;
}

bool StartsWithFolder(const std::wstring& path, const std::wstring& folder) {
  return path.size() > folder.size() && path[folder.size()] == L'\\' &&
         CompareStringOrdinal(path.c_str(), static_cast<int>(folder.size()), folder.c_str(),
                              static_cast<int>(folder.size()), TRUE) == CSTR_EQUAL;
}

// The data of a value of the given types as text up to its first NUL, never
// expanded; empty when missing or longer than 259 characters.
std::wstring ReadNetscapeText(const wchar_t* subkey, const wchar_t* value, DWORD types) {
  wchar_t text[MAX_PATH] = L"";
  DWORD size = sizeof(text);
  std::wstring key = std::wstring(kNetscapeKey) + subkey;
  if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), value, types | RRF_NOEXPAND, nullptr, text,
                   &size) != ERROR_SUCCESS) {
    return {};
  }
  std::wstring_view data(text, size / sizeof(wchar_t));
  size_t end = data.find(L'\0');
  // Without a NUL inside the buffer the text would not end within it.
  if (end == std::wstring_view::npos && data.size() == MAX_PATH) return {};
  return std::wstring(data.substr(0, end));
}

// A drive's folder ("C:\...") or a share's ("\\server\..."): a place of
// its own, not one the working folder decides.
bool IsFullPath(const std::wstring& path) {
  if (path.starts_with(L"\\\\")) return true;
  return path.size() >= 3 && iswalpha(path[0]) && path[1] == L':' && path[2] == L'\\';
}

bool IsUserFolderName(const std::wstring& name) {
  return !name.empty() && name != L"." && name != L".." &&
         name.find_first_of(L"\\/:") == std::wstring::npos;
}

void AddMozillaProfiles(const CString& app_data, std::vector<CString>& profiles) {
  for (const CString& profile : Subfolders(app_data + L"\\Mozilla\\Profiles")) {
    for (const CString& folder : Subfolders(profile)) profiles.push_back(folder + L"\\");
  }
}

void AddFirefoxProfiles(const CString& app_data, std::vector<CString>& profiles) {
  for (const CString& folder : Subfolders(app_data + L"\\Mozilla\\Firefox\\Profiles")) {
    profiles.push_back(folder + L"\\");
  }
}

}  // namespace

bool IsAtOrBelowDriveRoot(const CString& folder) {
  CString app_data;
  const bool in_app_data =
      GetAppDataFolder(&app_data) && StartsWithFolder(folder.str(), app_data.str());
  std::wstring path = folder.str();
  while (path.size() > 3 && path.back() == L'\\') path.pop_back();
  for (;;) {
    if (IsDriveRootFolder(CString(path))) return true;
    // The folders above, down from the application-data folder, were walked
    // through too; others were not.
    if (!in_app_data) return false;
    size_t slash = path.rfind(L'\\');
    if (slash == std::wstring::npos || slash <= app_data.str().size()) return false;
    path.resize(slash);
  }
}

bool GetMozillaProfiles(std::vector<CString>& profiles) {
  CString app_data;
  if (!GetAppDataFolder(&app_data)) return false;
  AddMozillaProfiles(app_data, profiles);
  return true;
}

bool GetFirefoxProfiles(std::vector<CString>& profiles) {
  CString app_data;
  if (!GetAppDataFolder(&app_data)) return false;
  AddFirefoxProfiles(app_data, profiles);
  return true;
}

CString GetNetscape4ProfileDir() {
  // Whatever its type, the value's data is taken as text.
  std::wstring install = ReadNetscapeText(L"Main", L"Install Directory", RRF_RT_ANY);
  size_t slash = install.rfind(L'\\');
  if (slash == std::wstring::npos || !IsFullPath(install)) return {};
  std::wstring user = ReadNetscapeText(L"biff", L"CurrentUser", RRF_RT_REG_SZ);
  if (!IsUserFolderName(user)) return {};
  return CString(install.substr(0, slash) + L"\\Users\\" + user + L"\\");
}

bool ProfileProgress::Step() {
  if (!reporter_) return true;
  if (reporter_->IsCancelled()) return false;
  reporter_->Report(dots_.c_str(), -1, -1);
  dots_ += L'.';
  return true;
}

WalkEnd WalkProfiles(const ProfileWalk& walk, CProgressReporter* reporter,
                     const ProfileVisit& visit) {
  // The shell is asked for the folder once per walk.
  CString app_data;
  if (!GetAppDataFolder(&app_data)) return WalkEnd::kNoAppData;
  std::vector<CString> profiles;
  AddMozillaProfiles(app_data, profiles);
  if (walk.firefox) AddFirefoxProfiles(app_data, profiles);
  profiles.push_back(GetNetscape4ProfileDir());
  if (walk.firstReport && reporter) reporter->Report(L"", -1, -1);
  ProfileProgress progress(reporter, walk.dots);
  for (const CString& profile : profiles) {
    if (profile.IsEmpty() && !walk.stepEmpty) continue;
    if (walk.stepEach && !progress.Step()) return WalkEnd::kCancelled;
    if (profile.IsEmpty()) continue;
    if (!visit(profile, progress)) return WalkEnd::kCancelled;
  }
  return WalkEnd::kDone;
}
