/*
 * Sets up and clears away browser profile folders below the user's real application-data folder,
 * and the registry values that lead to a Netscape 4 profile. The constructor empties the same tree
 * and key as the destructor, so a test starts clean even if an earlier run ended before its
 * destructor. In between, each profile method makes its folders and hands back the path for the
 * test to fill.
 */
#include "tests/browsers/netscape_test_profiles.h"

#include <shlobj.h>
#include <windows.h>

#include "tests/support/test_registry.h"

bool MakeFolders(const std::wstring& path) {
  // The search starts at index 3, past the "C:\" of a drive path. For C:\a\b the loop makes C:\a,
  // and the call after it makes C:\a\b.
  for (size_t slash = path.find(L'\\', 3); slash != std::wstring::npos;
       slash = path.find(L'\\', slash + 1)) {
    CreateDirectoryW(path.substr(0, slash).c_str(), nullptr);
  }
  CreateDirectoryW(path.c_str(), nullptr);
  // CreateDirectoryW also fails for a folder that already exists, so its result is ignored and the
  // attributes decide. A plain file under that name gives false.
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

NetscapeTestProfiles::NetscapeTestProfiles() {
  wchar_t path[MAX_PATH] = L"";
  SHGetSpecialFolderPathW(nullptr, path, CSIDL_APPDATA, FALSE);
  app_data_ = path;
  RemoveTree(app_data_ + L"\\Mozilla");
  RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Netscape");
}

NetscapeTestProfiles::~NetscapeTestProfiles() {
  RemoveTree(app_data_ + L"\\Mozilla");
  RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Netscape");
}

std::wstring NetscapeTestProfiles::Mozilla(const std::wstring& profile,
                                           const std::wstring& folder) {
  std::wstring path = app_data_ + L"\\Mozilla\\Profiles\\" + profile + L"\\" + folder;
  MakeFolders(path);
  return path + L"\\";
}

std::wstring NetscapeTestProfiles::Firefox(const std::wstring& profile) {
  std::wstring path = app_data_ + L"\\Mozilla\\Firefox\\Profiles\\" + profile;
  MakeFolders(path);
  return path + L"\\";
}

std::wstring NetscapeTestProfiles::Netscape4(const std::wstring& user) {
  std::wstring program = outside_.Child(L"Communicator\\Program");
  std::wstring path = outside_.Child(L"Communicator\\Users\\" + user);
  MakeFolders(program);
  MakeFolders(path);
  WriteRegistryText(HKEY_CURRENT_USER, kNetscapeMainKey, L"Install Directory", program);
  WriteRegistryText(HKEY_CURRENT_USER, kNetscapeBiffKey, L"CurrentUser", user);
  return path + L"\\";
}
