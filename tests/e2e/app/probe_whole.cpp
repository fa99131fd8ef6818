/*
 * Builds on the messenger probe's fixture: it runs history-fixture, moves the ICQ Lite part into
 * the user's real AppData and corrects the path list to match. The AppData registry value, which
 * the fixture redirects, is then set back. HistoryHomeClear removes the moved folder and leaves
 * the rest to history-clear.
 */
#include "tests/e2e/app/probe_whole.h"

#include <windows.h>

#include <shlobj.h>

#include <cstdio>
#include <vector>

#include "tests/e2e/app/probe_messenger.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr wchar_t kShellFolders[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
// Has to match the folder below FOLDER where history-fixture writes its ICQ Lite files, or the
// move finds nothing.
constexpr wchar_t kFixtureUser[] = L"\\appdata\\ICQLite\\HistoryDB\\u1";

int Fail(const char* what) {
  std::printf("%s\n", what);
  return 2;
}

std::wstring UserAppData() {
  wchar_t path[MAX_PATH] = L"";
  if (SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path) != S_OK)
    return {};
  return path;
}

std::wstring HomeUser(const std::wstring& app_data, const std::wstring& tag) {
  return app_data + L"\\ICQLite\\HistoryDB\\qe-" + tag;
}

bool SetAppData(const std::wstring& path) {
  return RegSetKeyValueW(HKEY_CURRENT_USER, kShellFolders, L"AppData", REG_SZ, path.c_str(),
                         static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

// The list's paths below `from` now start with `to`.
bool RewriteList(const wchar_t* list_path, const std::wstring& from, const std::wstring& to) {
  // The lines are held in memory because the same file is reopened for writing, which empties it.
  std::vector<std::wstring> lines;
  FILE* list = _wfopen(list_path, L"r");
  if (!list) return false;
  // Leaves room for a path, its line break and the terminator.
  wchar_t line[MAX_PATH + 2];
  while (std::fgetws(line, MAX_PATH + 2, list)) {
    std::wstring path(line, wcscspn(line, L"\r\n"));
    if (path.compare(0, from.size(), from) == 0) path = to + path.substr(from.size());
    lines.push_back(path);
  }
  std::fclose(list);
  list = _wfopen(list_path, L"w");
  if (!list) return false;
  for (const std::wstring& path : lines) std::fwprintf(list, L"%ls\n", path.c_str());
  std::fclose(list);
  return true;
}

int HistoryHome(wchar_t** argv) {
  const std::wstring tag = argv[2], folder = argv[3];
  // Read before the fixture runs, because the fixture points the AppData value at its own folder.
  const std::wstring app_data = UserAppData();
  if (app_data.empty()) return Fail("no AppData");
  // Rebuilds the argument list in the order history-fixture expects, without the tag: FOLDER at
  // index 2 and LIST at 3.
  wchar_t* fixture[] = {argv[0], const_cast<wchar_t*>(L"history-fixture"), argv[3], argv[4]};
  int code = 0;
  RunMessengerProbeCommand(L"history-fixture", 4, fixture, &code);
  if (code != 0) return code;
  const std::wstring from = folder + kFixtureUser, to = HomeUser(app_data, tag);
  // A folder cannot be moved onto an existing one, so a leftover with the same tag goes first.
  // Only the parent is created next, and the move itself makes the last level.
  RemoveTree(to);
  SHCreateDirectoryExW(nullptr, (app_data + L"\\ICQLite\\HistoryDB").c_str(), nullptr);
  // The order matters: the list is rewritten only after the files have moved. A folder move does
  // not cross volumes, so FOLDER has to be on the same drive as AppData.
  if (!MoveFileExW(from.c_str(), to.c_str(), 0) || !RewriteList(argv[4], from, to) ||
      !SetAppData(app_data)) {
    return Fail("could not move the ICQ Lite history home");
  }
  return 0;
}

int HistoryHomeClear(wchar_t** argv) {
  const std::wstring app_data = UserAppData();
  // With an empty AppData the path would begin at the root of the current drive, so the removal is
  // skipped; the registry is still cleared below.
  if (!app_data.empty()) RemoveTree(HomeUser(app_data, argv[2]));
  wchar_t* clear[] = {argv[0], const_cast<wchar_t*>(L"history-clear")};
  int code = 0;
  RunMessengerProbeCommand(L"history-clear", 2, clear, &code);
  return code;
}

}  // namespace

bool RunWholeProbeCommand(const std::wstring& command, int argc, wchar_t** argv, int* exit_code) {
  if (command == L"history-home" && argc > 4) {
    *exit_code = HistoryHome(argv);
  } else if (command == L"history-home-clear" && argc > 2) {
    *exit_code = HistoryHomeClear(argv);
  } else {
    return false;
  }
  return true;
}
