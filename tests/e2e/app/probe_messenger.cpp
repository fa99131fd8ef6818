#include "tests/e2e/app/probe_messenger.h"

#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/system/fixture_files.h"
#include "tests/system/shell_trash.h"

namespace {

constexpr wchar_t kIcqPrefs[] = L"Software\\Mirabilis\\ICQ\\ICQPro\\DefaultPrefs";
constexpr wchar_t kMsnAccount[] =
    L"Software\\Microsoft\\MSNMessenger\\PerPassportSettings\\qe-e2e@example.com";

int Print(const char* text, int code) {
  std::printf("%s\n", text);
  return code;
}

bool SetText(HKEY root, const wchar_t* key, const wchar_t* name, const std::wstring& text) {
  DWORD size = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
  return RegSetKeyValueW(root, key, name, REG_SZ, text.c_str(), size) == ERROR_SUCCESS;
}

int TrashFiles(const std::wstring& folder, int count) {
  int trashed = 0;
  for (int i = 0; i < count; ++i) {
    std::wstring path = folder + L"\\trashed" + std::to_wstring(i) + L".txt";
    if (WriteFixtureFile(path, 1000 * static_cast<size_t>(i + 1)) && MoveToRecycleBin(path))
      ++trashed;
  }
  std::printf("%d\n", trashed);
  return trashed == count ? 0 : 2;
}

// Deleted files as the NT family's recycle bin keeps them on C:.
int RecyclerFiles(int count) {
  const std::wstring bin = L"C:\\RECYCLER\\S-1-5-21-2000\\";
  int written = WriteFixtureFile(bin + L"INFO2", 20) ? 0 : -1;
  for (int i = 0; i < count && written >= 0; ++i) {
    if (WriteFixtureFile(bin + L"Dc" + std::to_wstring(i + 1) + L".txt", 500)) ++written;
  }
  std::printf("%d\n", written);
  return written == count ? 0 : 2;
}

int TrashCount() {
  SHQUERYRBINFO info{};
  info.cbSize = sizeof(info);
  if (SHQueryRecycleBinW(L"C:\\", &info) != S_OK) return Print("query failed", 2);
  std::printf("%lld\n", static_cast<long long>(info.i64NumItems));
  return 0;
}

// ICQ Lite keeps its histories in the user's application data, whose "Shell
// Folders" value the shell writes back whenever a program asks for the folder:
// the fixture uses the real one.
constexpr const wchar_t* kLiteFiles[] = {L"ICQLite\\HistoryDB\\qe-e2e\\c1\\lite1.dat",
                                         L"ICQLite\\HistoryDB\\qe-e2e\\c2\\lite2.dat"};
constexpr const wchar_t* kLiteFolders[] = {L"ICQLite\\HistoryDB\\qe-e2e\\c1",
                                           L"ICQLite\\HistoryDB\\qe-e2e\\c2",
                                           L"ICQLite\\HistoryDB\\qe-e2e"};

bool AppDataFolder(std::wstring* folder) {
  wchar_t path[MAX_PATH] = L"";
  if (SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path) != S_OK) {
    return false;
  }
  *folder = path;
  return true;
}

int HistoryFixture(const std::wstring& folder, const wchar_t* list_path) {
  std::wstring app_data;
  if (!AppDataFolder(&app_data)) return Print("no application data folder", 2);
  const struct {
    std::wstring path;
    size_t size;
  } files[] = {{app_data + L"\\" + kLiteFiles[0], 100},
               {app_data + L"\\" + kLiteFiles[1], 200},
               {folder + L"\\icq\\2003b\\u1\\messages.dat", 300},
               {folder + L"\\msn\\chat.xml", 400}};
  CreateDirectoryW(folder.c_str(), nullptr);
  FILE* list = _wfopen(list_path, L"w");
  if (!list) return Print("cannot write the list", 2);
  int written = 0;
  for (const auto& file : files) {
    if (!WriteFixtureFile(file.path, file.size)) continue;
    std::fwprintf(list, L"%ls\n", file.path.c_str());
    ++written;
  }
  std::fclose(list);
  bool set = SetText(HKEY_LOCAL_MACHINE, kIcqPrefs, L"ICQPath", folder + L"\\icq") &&
             SetText(HKEY_CURRENT_USER, kMsnAccount, L"MessageLogPath", folder + L"\\msn");
  if (!set) return Print("cannot write the registry", 2);
  std::printf("%d\n", written);
  return written == 4 ? 0 : 2;
}

int HistoryClear() {
  std::wstring app_data;
  if (AppDataFolder(&app_data)) {
    for (const wchar_t* file : kLiteFiles) DeleteFileW((app_data + L"\\" + file).c_str());
    for (const wchar_t* folder : kLiteFolders) {
      RemoveDirectoryW((app_data + L"\\" + folder).c_str());
    }
  }
  RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kIcqPrefs, L"ICQPath");
  RegDeleteTreeW(HKEY_CURRENT_USER, kMsnAccount);
  RegDeleteKeyW(HKEY_CURRENT_USER, kMsnAccount);
  return Print("cleared", 0);
}

}  // namespace

bool RunMessengerProbeCommand(const std::wstring& command, int argc, wchar_t** argv,
                              int* exit_code) {
  if (command == L"trash-files" && argc > 3) {
    *exit_code = TrashFiles(argv[2], _wtoi(argv[3]));
  } else if (command == L"recycler-files" && argc > 2) {
    *exit_code = RecyclerFiles(_wtoi(argv[2]));
  } else if (command == L"trash-count") {
    *exit_code = TrashCount();
  } else if (command == L"history-fixture" && argc > 3) {
    *exit_code = HistoryFixture(argv[2], argv[3]);
  } else if (command == L"history-clear") {
    *exit_code = HistoryClear();
  } else {
    return false;
  }
  return true;
}
