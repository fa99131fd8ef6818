/*
 * Prepares and measures what the messenger history and recycle bin cleaners work on. The bin
 * commands either move fresh files through the shell or write bin-like files directly, and another
 * asks the shell for its count. HistoryFixture writes history files and points registry values at
 * them, and HistoryClear undoes the registry part but leaves the files. The functions print a
 * count or a message and return 0 for success or 2 for failure.
 */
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

constexpr wchar_t kShellFolders[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr wchar_t kIcqPrefs[] = L"Software\\Mirabilis\\ICQ\\ICQPro\\DefaultPrefs";
constexpr wchar_t kMsnAccount[] =
    L"Software\\Microsoft\\MSNMessenger\\PerPassportSettings\\qe-e2e@example.com";

// Returns the code it is given, so that a caller can report and leave in one statement.
int Print(const char* text, int code) {
  std::printf("%s\n", text);
  return code;
}

bool SetText(HKEY root, const wchar_t* key, const wchar_t* name, const std::wstring& text) {
  // The registry takes a size in bytes with the terminator included: a text of 3 characters gives
  // (3 + 1) * 2 = 8.
  DWORD size = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
  return RegSetKeyValueW(root, key, name, REG_SZ, text.c_str(), size) == ERROR_SUCCESS;
}

int TrashFiles(const std::wstring& folder, int count) {
  int trashed = 0;
  for (int i = 0; i < count; ++i) {
    std::wstring path = folder + L"\\trashed" + std::to_wstring(i) + L".txt";
    // The files differ in size: 1000 bytes for the first, 2000 for the second and so on. One
    // counts only when it was both written and moved.
    if (WriteFixtureFile(path, 1000 * static_cast<size_t>(i + 1)) && MoveToRecycleBin(path))
      ++trashed;
  }
  std::printf("%d\n", trashed);
  return trashed == count ? 0 : 2;
}

// Deleted files as the NT family's recycle bin keeps them on C:.
int RecyclerFiles(int count) {
  const std::wstring bin = L"C:\\RECYCLER\\S-1-5-21-2000\\";
  // A failed INFO2 gives -1, which keeps the loop from running and is then printed in place of a
  // count.
  int written = WriteFixtureFile(bin + L"INFO2", 20) ? 0 : -1;
  for (int i = 0; i < count && written >= 0; ++i) {
    if (WriteFixtureFile(bin + L"Dc" + std::to_wstring(i + 1) + L".txt", 500)) ++written;
  }
  std::printf("%d\n", written);
  return written == count ? 0 : 2;
}

int TrashCount() {
  SHQUERYRBINFO info{};
  // The shell checks this size to tell which version of the structure it was given, so it has to
  // be set before the query.
  info.cbSize = sizeof(info);
  if (SHQueryRecycleBinW(L"C:\\", &info) != S_OK) return Print("query failed", 2);
  std::printf("%lld\n", static_cast<long long>(info.i64NumItems));
  return 0;
}

int HistoryFixture(const std::wstring& folder, const wchar_t* list_path) {
  const struct {
    const wchar_t* name;
    size_t size;
  } files[] = {{L"appdata\\ICQLite\\HistoryDB\\u1\\c1\\lite1.dat", 100},
               {L"appdata\\ICQLite\\HistoryDB\\u1\\c2\\lite2.dat", 200},
               {L"icq\\2003b\\u1\\messages.dat", 300},
               {L"msn\\chat.xml", 400}};
  // Makes only the last level of the path; the result is ignored because the folder may exist
  // already.
  CreateDirectoryW(folder.c_str(), nullptr);
  FILE* list = _wfopen(list_path, L"w");
  if (!list) return Print("cannot write the list", 2);
  int written = 0;
  for (const auto& file : files) {
    std::wstring path = folder + L"\\" + file.name;
    // A file that could not be written is left out of both the list and the count, so the two
    // agree.
    if (!WriteFixtureFile(path, file.size)) continue;
    std::fwprintf(list, L"%ls\n", path.c_str());
    ++written;
  }
  std::fclose(list);
  // From here the user's AppData value names the fixture folder, until HistoryClear writes the
  // shell's own answer over it.
  bool set = SetText(HKEY_CURRENT_USER, kShellFolders, L"AppData", folder + L"\\appdata") &&
             SetText(HKEY_LOCAL_MACHINE, kIcqPrefs, L"ICQPath", folder + L"\\icq") &&
             SetText(HKEY_CURRENT_USER, kMsnAccount, L"MessageLogPath", folder + L"\\msn");
  if (!set) return Print("cannot write the registry", 2);
  std::printf("%d\n", written);
  return written == 4 ? 0 : 2;
}

int HistoryClear() {
  wchar_t app_data[MAX_PATH] = L"";
  // AppData is restored first; if that fails, the ICQ and MSN values stay as they are and the code
  // is 2.
  if (SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, app_data) != S_OK ||
      !SetText(HKEY_CURRENT_USER, kShellFolders, L"AppData", app_data)) {
    return Print("cannot restore AppData", 2);
  }
  RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kIcqPrefs, L"ICQPath");
  RegDeleteTreeW(HKEY_CURRENT_USER, kMsnAccount);
  RegDeleteKeyW(HKEY_CURRENT_USER, kMsnAccount);
  return Print("cleared", 0);
}

}  // namespace

bool RunMessengerProbeCommand(const std::wstring& command, int argc, wchar_t** argv,
                              int* exit_code) {
  // A command with too few arguments ends in the last branch, as if it were unknown, and leaves
  // exit_code unset.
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
