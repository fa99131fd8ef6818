/*
 * Puts files in the shell's trash and looks into the folders behind it, which Wine keeps on the
 * Unix side under XDG_DATA_HOME. The paths all derive from TrashFolder, which is empty when that
 * variable is unusable.
 */
#include "tests/system/shell_trash.h"

#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <vector>

#include "tests/support/temp_folder.h"

bool MoveToRecycleBin(const std::wstring& path) {
  // A double-NUL-terminated list of one path.
  std::wstring from = path + L'\0';
  SHFILEOPSTRUCTW operation{};
  operation.wFunc = FO_DELETE;
  operation.pFrom = from.c_str();
  operation.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
  // A zero result alone does not rule out an aborted operation, so both are checked.
  return SHFileOperationW(&operation) == 0 && !operation.fAnyOperationsAborted;
}

std::wstring TrashFolder() {
  wchar_t home[MAX_PATH] = L"";
  DWORD length = GetEnvironmentVariableW(L"XDG_DATA_HOME", home, MAX_PATH);
  // Zero means unset or empty; MAX_PATH or more means the value did not fit.
  if (length == 0 || length >= MAX_PATH) return {};
  // For example, "/tmp/data" becomes "Z:\tmp\data\Trash".
  std::wstring path = std::wstring(L"Z:") + home + L"/Trash";
  std::replace(path.begin(), path.end(), L'/', L'\\');
  return path;
}

TrashItemPaths TrashItem(const std::wstring& name) {
  std::wstring trash = TrashFolder();
  return {trash + L"\\files\\" + name, trash + L"\\info\\" + name + L".trashinfo"};
}

bool WriteTrashInfo(const std::wstring& info, const std::string& unix_path) {
  return WriteFileBytes(info,
                        "[Trash Info]\nPath=" + unix_path + "\nDeletionDate=2020-01-01T00:00:00\n");
}

namespace {

// The names in one of the trash's folders, "." and ".." left out.
std::vector<std::wstring> TrashEntries(const wchar_t* subfolder) {
  std::vector<std::wstring> names;
  std::wstring folder = TrashFolder();
  // Without this the search would run in "\files" on the current drive, and ClearTrashFolder would
  // delete what it found there.
  if (folder.empty()) return names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"\\" + subfolder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(folder + L"\\" + subfolder + L"\\" + name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

}  // namespace

// A trashed folder counts as one item, whatever it holds.
int CountTrashedItems() { return static_cast<int>(TrashEntries(L"files").size()); }

// The folders themselves stay, as Wine made them.
void ClearTrashFolder() {
  // Both go, so no item keeps one half without the other.
  for (const wchar_t* subfolder : {L"files", L"info"}) {
    for (const std::wstring& path : TrashEntries(subfolder)) RemoveTree(path);
  }
}
