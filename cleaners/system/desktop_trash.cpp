/*
 * Finds the trash folder that Wine uses and lists what is in it. DesktopTrashFolder builds the
 * path from environment variables, then opens it to see that it exists and to get its drive form.
 * ListTrashEntries pairs each name with an info path that is built, not looked up, so that file
 * may be absent.
 */
#include "cleaners/system/desktop_trash.h"

#include <windows.h>

#include <algorithm>
#include <string>

#include "framework/scoped_handle.h"
#include "services/folder_listing.h"

namespace {

bool RunsUnderWine() {
  // Only Wine's ntdll exports this function, and ntdll is loaded in every process.
  return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

std::wstring EnvironmentValue(const wchar_t* name) {
  // The first call counts the terminating null and the second does not: "/data" gives 6, then 5,
  // and the resize drops the spare character.
  DWORD length = GetEnvironmentVariableW(name, nullptr, 0);
  if (length == 0) return {};
  std::wstring value(length, L'\0');
  length = GetEnvironmentVariableW(name, value.data(), length);
  value.resize(length);
  return value;
}

// Where Wine keeps its trash: below XDG_DATA_HOME when that is an absolute
// Unix path, else below the home folder it names in WINEHOMEDIR ("\??\...").
std::wstring WineTrashPath() {
  std::wstring path;
  std::wstring data_home = EnvironmentValue(L"XDG_DATA_HOME");
  if (data_home.starts_with(L'/')) {
    path = L"\\\\?\\unix" + data_home + L"/Trash";
  } else {
    path = EnvironmentValue(L"WINEHOMEDIR");
    if (path.size() < 4) return {};
    path[1] = L'\\';
    path += L"/.local/share/Trash";
  }
  std::replace(path.begin(), path.end(), L'/', L'\\');
  return path;
}

// The folder as a drive path where it has one, which the log can name; empty
// when it is missing.
CString DrivePath(const std::wstring& folder) {
  // No access right is needed to ask for the name, but a folder opens only with backup semantics.
  ScopedHandle handle(CreateFileW(folder.c_str(), 0,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!handle.IsValid()) return CString();
  wchar_t final_path[MAX_PATH];
  DWORD length =
      GetFinalPathNameByHandleW(handle.Get(), final_path, MAX_PATH, FILE_NAME_NORMALIZED);
  // A length of MAX_PATH or more is the size needed, not a path written, so the folder is then
  // returned as given.
  std::wstring path(final_path, length < MAX_PATH ? length : 0);
  // In "\\?\C:\x" the colon is at index 5, and the cut leaves "C:\x".
  if (path.size() > 6 && path.starts_with(L"\\\\?\\") && path[5] == L':') {
    return CString(path.substr(4));
  }
  return CString(folder);
}

}  // namespace

CString DesktopTrashFolder() {
  if (!RunsUnderWine()) return CString();
  std::wstring trash = WineTrashPath();
  return trash.empty() ? CString() : DrivePath(trash);
}

std::vector<TrashEntry> ListTrashEntries(const CString& trash) {
  std::vector<TrashEntry> items;
  std::vector<FolderEntry> entries;
  // A "files" folder that cannot be listed gives an empty result, the same as an empty trash.
  if (ListEntries(trash + L"\\files", L"*", &entries) != Listing::kFound) return items;
  for (const FolderEntry& entry : entries) {
    if (entry.name == L"." || entry.name == L"..") continue;
    items.push_back({trash + L"\\files\\" + entry.name, entry.attributes, entry.reparse_tag,
                     trash + L"\\info\\" + entry.name + L".trashinfo"});
  }
  return items;
}
