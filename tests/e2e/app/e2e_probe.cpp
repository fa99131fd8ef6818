// The end-to-end tests' hands inside Wine: looks at the running program's
// windows, sends them what the shell and Windows would, and sets up the
// registry state a test starts from. Prints one result line.
//   e2e_probe window                  "visible", "hidden" or "none"
//   e2e_probe copy                    "running" while a copy holds the program's
//                                     one-copy mutex, else "none"
//   e2e_probe tray MOUSE_MESSAGE      a tray notification (e.g. 515: double click)
//   e2e_probe command ID              a menu command posted to the main window
//   e2e_probe end-session             WM_QUERYENDSESSION, prints the answer
//   e2e_probe memory                  the program's working set (and its peak) and
//                                     committed memory, as JSON
//   e2e_probe reg-reset               removes what the program writes below HKLM
//   e2e_probe reg-set NAME TEXT       a REG_SZ value of the program's key
//   e2e_probe reg-get NAME            that value (text or number), or "(none)"
//   e2e_probe cache-fill COUNT HOST LIST  commits COUNT URL cache entries of
//                                     http://HOST/ with files through WinInet;
//                                     their files' paths go to the file LIST
//   e2e_probe cache-count HOST        the URL cache entries of http://HOST/
//   e2e_probe cache-remove HOST       deletes them
//   e2e_probe files-left LIST         how many files of the list still exist
#include <windows.h>

#include <psapi.h>
#include <wininet.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "tests/e2e/app/probe_cancel.h"
#include "tests/e2e/app/probe_iecookies.h"
#include "tests/e2e/app/probe_ieforms.h"
#include "tests/e2e/app/probe_lists.h"
#include "tests/e2e/app/probe_messenger.h"
#include "tests/e2e/app/probe_netscape.h"
#include "tests/e2e/app/probe_recent.h"
#include "tests/e2e/app/probe_whole.h"
#include "tests/support/url_cache_file.h"

namespace {

// Compared as a whole and with case, so a window whose title merely begins with this text is not
// taken for the main window.
constexpr wchar_t kTitle[] = L"Quentor Erase";
constexpr wchar_t kProgramFile[] = L"QuentorErase.exe";
constexpr wchar_t kTrayClass[] = L"QuentorEraseTray";
constexpr wchar_t kInstanceMutex[] = L"QuentorEraser Anti-Second-Instance Mutex";
constexpr wchar_t kProductKey[] = L"SOFTWARE\\QuentorEraser";
constexpr UINT kTrayMessage = 40102;
constexpr UINT kTrayIconId = 138;
// Value names below the Plugins key. RegReset deletes these and PluginsOnly writes these, so a
// cleaner left out here would keep its old setting through both.
constexpr const wchar_t* kBuiltInCleaners[] = {
    L"IEHistory",       L"IECookies",       L"IEFileCache",       L"IEFormsAutocomplete",
    L"NetscapeHistory", L"NetscapeCookies", L"NetscapeFileCache", L"NetscapeFormsManager",
    L"WinRecUsed",      L"MSOfficeRecUsed", L"MessageHistory",    L"RecycleBin"};

bool IsProgramProcess(DWORD process_id) {
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process_id);
  if (!process) return false;
  wchar_t path[MAX_PATH] = L"";
  DWORD length = MAX_PATH;
  const bool named = QueryFullProcessImageNameW(process, 0, path, &length) != FALSE;
  CloseHandle(process);
  const wchar_t* name = std::wcsrchr(path, L'\\');
  return named && name && _wcsicmp(name + 1, kProgramFile) == 0;
}

// EnumWindows calls this for each top-level window, with the address of MainWindow's result as the
// parameter. The title is compared first, so a process is opened only for windows that already
// carry the right one.
BOOL CALLBACK FindMainWindow(HWND window, LPARAM parameter) {
  wchar_t title[64] = L"";
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (GetWindowTextW(window, title, 64) && wcscmp(title, kTitle) == 0 &&
      IsProgramProcess(process)) {
    *reinterpret_cast<HWND*>(parameter) = window;
    // FALSE ends the enumeration, so the first match is kept. EnumWindows itself then returns
    // FALSE too, which is why MainWindow goes by the handle and not by that result.
    return FALSE;
  }
  return TRUE;
}

// The program's window alone: other tests' programs show windows of that title too.
HWND MainWindow() {
  // Stays null when no window matches, which callers read as "the program shows no main window".
  HWND found = nullptr;
  EnumWindows(&FindMainWindow, reinterpret_cast<LPARAM>(&found));
  return found;
}

// Travels through EnumWindows by address: TrayWindow sets the process to look in, and
// FindTrayWindow fills in the window.
struct TraySearch {
  DWORD process = 0;
  HWND found = nullptr;
};

BOOL CALLBACK FindTrayWindow(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<TraySearch*>(parameter);
  wchar_t name[64] = L"";
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  // The class name alone would also match the tray window of another program's process, so the
  // owner must be the main window's process as well.
  if (process == search->process && GetClassNameW(window, name, 64) &&
      wcscmp(name, kTrayClass) == 0) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

// The tray's own window in the main window's process.
HWND TrayWindow(HWND main) {
  TraySearch search;
  GetWindowThreadProcessId(main, &search.process);
  EnumWindows(&FindTrayWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The reason goes to standard output, where the caller reads its one result line, and exit code 2
// tells it from an answer.
int Fail(const char* what) {
  std::printf("%s\n", what);
  return 2;
}

// "none" is an answer like the others and leaves with exit code 0, so a test can wait for the
// program to appear or go.
int Window() {
  HWND main = MainWindow();
  std::printf("%s\n", !main ? "none" : IsWindowVisible(main) ? "visible" : "hidden");
  return 0;
}

// Opening, unlike creating, never brings the mutex into being, so asking cannot make a copy seem
// to run. The handle is closed at once because an open one keeps the mutex's name alive after its
// owner has gone.
int Copy() {
  HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, kInstanceMutex);
  std::printf("%s\n", mutex ? "running" : "none");
  if (mutex) CloseHandle(mutex);
  return 0;
}

int Tray(UINT mouse_message) {
  HWND main = MainWindow();
  HWND tray = main ? TrayWindow(main) : nullptr;
  if (!tray) return Fail("no tray window");
  // Laid out as the shell's own notification: the icon's id in wParam, the mouse message in
  // lParam. Posting does not wait for the program to act, so a test must look for the effect
  // afterwards.
  PostMessageW(tray, kTrayMessage, kTrayIconId, mouse_message);
  std::printf("sent\n");
  return 0;
}

int Command(UINT id) {
  HWND main = MainWindow();
  if (!main) return Fail("no main window");
  // A zero high word in wParam and a zero lParam are what a menu choice carries; a control would
  // put its window handle in lParam.
  PostMessageW(main, WM_COMMAND, id, 0);
  std::printf("posted\n");
  return 0;
}

int EndSession() {
  HWND main = MainWindow();
  if (!main) return Fail("no main window");
  // Sent rather than posted, since the answer is the return value; the probe waits as long as the
  // program takes to give it. Nonzero agrees to the end of the session, 0 refuses. No
  // WM_ENDSESSION follows, so the program is asked but not told to end.
  std::printf("%lld\n", static_cast<long long>(SendMessageW(main, WM_QUERYENDSESSION, 0, 0)));
  return 0;
}

int Memory() {
  HWND main = MainWindow();
  DWORD process_id = 0;
  if (!main || !GetWindowThreadProcessId(main, &process_id)) return Fail("no main window");
  HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, process_id);
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof(counters);
  // A process that could not be opened skips the query. The result is kept in a variable so that
  // the handle is closed before either way out.
  bool read = process && GetProcessMemoryInfo(process, &counters, sizeof(counters));
  if (process) CloseHandle(process);
  if (!read) return Fail("no memory counters");
  std::printf("{\"workingSet\":%llu,\"peakWorkingSet\":%llu,\"pagefile\":%llu}\n",
              static_cast<unsigned long long>(counters.WorkingSetSize),
              static_cast<unsigned long long>(counters.PeakWorkingSetSize),
              static_cast<unsigned long long>(counters.PagefileUsage));
  return 0;
}

// A value or key that was never there is as good as a deleted one, so reg-reset succeeds on a
// fresh registry and when run twice.
bool Gone(LSTATUS status) { return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND; }

// Only the program's own values: other tests keep theirs in the same key.
int RegReset() {
  bool reset = true;
  for (const wchar_t* value : {L"Run", L"Last", L"StatisticsEnabled"}) {
    // The delete stands before "&& reset": the other way round, one failure would short-circuit
    // the deletes after it and leave their values behind.
    reset = Gone(RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kProductKey, value)) && reset;
  }
  for (const wchar_t* key : {L"Options", L"Statistics", L"Internationalization"}) {
    std::wstring path = std::wstring(kProductKey) + L"\\" + key;
    reset = Gone(RegDeleteTreeW(HKEY_LOCAL_MACHINE, path.c_str())) && reset;
    // The result is not looked at, because the key may already be gone together with its tree.
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, path.c_str());
  }
  // Here values go one by one instead of the whole tree, so entries that are not in the table
  // survive.
  const std::wstring plugins = std::wstring(kProductKey) + L"\\Plugins";
  for (const wchar_t* id : kBuiltInCleaners) {
    reset = Gone(RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, plugins.c_str(), id)) && reset;
  }
  if (!reset) return Fail("could not remove the values");
  std::printf("reset\n");
  return 0;
}

// Every built-in cleaner unticked but the given ones.
int PluginsOnly(int count, wchar_t** ids) {
  const std::wstring plugins = std::wstring(kProductKey) + L"\\Plugins";
  bool set = true;
  for (const wchar_t* cleaner : kBuiltInCleaners) {
    DWORD on = 0;
    // Turns to 1 as soon as one given id equals the cleaner's, case included. With "plugins-only
    // RecycleBin" that value is written as 1 and the other eleven as 0; with no ids, all twelve
    // become 0.
    for (int i = 0; i < count; ++i) on |= wcscmp(ids[i], cleaner) == 0;
    set = RegSetKeyValueW(HKEY_LOCAL_MACHINE, plugins.c_str(), cleaner, REG_DWORD, &on,
                          sizeof(on)) == ERROR_SUCCESS &&
          set;
  }
  std::printf("%s\n", set ? "set" : "failed");
  return set ? 0 : 2;
}

int RegSet(const wchar_t* name, const wchar_t* text) {
  // The registry wants bytes, with the terminator counted: "ab" is (2 + 1) * 2 = 6 bytes.
  DWORD size = static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t));
  if (RegSetKeyValueW(HKEY_LOCAL_MACHINE, kProductKey, name, REG_SZ, text, size) != ERROR_SUCCESS) {
    return Fail("could not write");
  }
  std::printf("set\n");
  return 0;
}

int RegGet(const wchar_t* name) {
  wchar_t text[1024] = L"";
  // Offers the buffer less one character, 2046 of its 2048 bytes, so the last character stays the
  // zero it was initialised with.
  DWORD size = sizeof(text) - sizeof(wchar_t);
  DWORD type = 0;
  // The two flags let strings and numbers through; a value of another type fails the call and
  // prints "(none)", just as a missing one does.
  if (RegGetValueW(HKEY_LOCAL_MACHINE, kProductKey, name, RRF_RT_REG_SZ | RRF_RT_REG_DWORD, &type,
                   text, &size) != ERROR_SUCCESS) {
    std::printf("(none)\n");
  } else if (type == REG_DWORD) {
    DWORD number = 0;
    // The number's four bytes were written into the text buffer; copying them out avoids reading
    // wide characters through a DWORD pointer.
    std::memcpy(&number, text, sizeof(number));
    std::printf("%lu\n", static_cast<unsigned long>(number));
  } else {
    std::printf("%ls\n", text);
  }
  return 0;
}

// A small page of its own for each entry.
std::string PageBytes(int index) {
  std::string page = "<html><body>cached page " + std::to_string(index) + "</body></html>\n";
  // Sizes vary from entry to entry: the filler is 512 bytes for index 0, 1535 for index 1023, and
  // 512 again for 1024.
  page.append(static_cast<size_t>(512 + index % 1024), 'x');
  return page;
}

// CREATE_ALWAYS empties a file that already lies at the path, so no old bytes trail the new ones.
// A short write counts as a failure.
bool WriteBytes(const wchar_t* path, const std::string& bytes) {
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
            written == bytes.size();
  CloseHandle(file);
  return ok;
}

int CacheFill(int count, const std::wstring& host, const wchar_t* list_path) {
  FILE* list = _wfopen(list_path, L"w");
  if (!list) return Fail("cannot write the list");
  int committed = 0;
  for (int index = 0; index < count; ++index) {
    const std::wstring url = L"http://" + host + L"/page" + std::to_wstring(index) + L".htm";
    const std::string bytes = PageBytes(index);
    wchar_t file[MAX_PATH] = L"";
    FILETIME zero = {};
    // The order matters: the cache names a file for the URL, the page is written into it, and only
    // then does the commit tie the two together as an entry.
    if (!CreateUrlCacheFile(url, bytes.size(), file) || !WriteBytes(file, bytes) ||
        !CommitUrlCacheEntryW(url.c_str(), file, zero, zero, NORMAL_CACHE_ENTRY, nullptr, 0, L"htm",
                              nullptr)) {
      // One failed entry does not stop the rest. It gets no line in the list and is not counted,
      // so the printed number matches the list, and the exit code is 2 when it falls short of
      // COUNT.
      continue;
    }
    std::fwprintf(list, L"%ls\n", file);
    ++committed;
  }
  std::fclose(list);
  std::printf("%d\n", committed);
  return committed == count ? 0 : 2;
}

// The URL cache's entries one by one, the buffer growing as an entry needs.
class CacheEntries {
 public:
  CacheEntries() = default;
  // The object owns the search handle; a copy would close the same handle a second time.
  CacheEntries(const CacheEntries&) = delete;
  CacheEntries& operator=(const CacheEntries&) = delete;
  ~CacheEntries() {
    if (find_) FindCloseUrlCache(find_);
  }

  // The entry returned lies in the object's own buffer and holds only until the next call, so
  // callers copy what they keep. Null means the end of the cache or an error, without telling
  // which.
  const INTERNET_CACHE_ENTRY_INFOW* Next() {
    for (;;) {
      auto* entry = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOW*>(buffer_.data());
      DWORD size = static_cast<DWORD>(buffer_.size());
      // The first call opens the search and later ones continue it. When opening fails for want of
      // room, find_ stays null, so the retry opens again rather than continuing.
      bool got = find_ ? FindNextUrlCacheEntryW(find_, entry, &size) != FALSE
                       : (find_ = FindFirstUrlCacheEntryW(nullptr, entry, &size)) != nullptr;
      if (got) return entry;
      if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return nullptr;
      // WinInet has put the needed size into "size". An entry of 6000 bytes fails with the first
      // 4096, the buffer grows to 6000, and the loop asks for the same entry again, taking the
      // data pointer anew since resizing may have moved it.
      buffer_.resize(size);
    }
  }

 private:
  HANDLE find_ = nullptr;
  std::vector<char> buffer_ = std::vector<char>(4096);
};

std::vector<std::wstring> CachedUrls(const std::wstring& host) {
  // The closing slash keeps the match to this very host: without it, "a.test" would also match
  // "a.test.example".
  const std::wstring prefix = L"http://" + host + L"/";
  std::vector<std::wstring> urls;
  CacheEntries entries;
  while (const INTERNET_CACHE_ENTRY_INFOW* entry = entries.Next()) {
    if (wcsncmp(entry->lpszSourceUrlName, prefix.c_str(), prefix.size()) == 0) {
      urls.emplace_back(entry->lpszSourceUrlName);
    }
  }
  return urls;
}

int CacheCount(const std::wstring& host) {
  std::printf("%zu\n", CachedUrls(host).size());
  return 0;
}

int CacheRemove(const std::wstring& host) {
  int removed = 0;
  // CachedUrls has copied the URLs and closed its search before the first deletion, so nothing is
  // deleted under a running enumeration. Refused deletions are left out of the printed number.
  for (const std::wstring& url : CachedUrls(host))
    removed += DeleteUrlCacheEntryW(url.c_str()) ? 1 : 0;
  std::printf("%d\n", removed);
  return 0;
}

int FilesLeft(const wchar_t* list_path) {
  FILE* list = _wfopen(list_path, L"r");
  if (!list) return Fail("cannot read the list");
  int left = 0;
  // Room for a path of MAX_PATH characters, its newline and the terminator, so a line of the list
  // arrives in one piece.
  wchar_t line[MAX_PATH + 2];
  while (std::fgetws(line, MAX_PATH + 2, list)) {
    // Cuts the line at its first line-end character; with the newline left on, no path would be
    // found on disk.
    line[wcscspn(line, L"\r\n")] = L'\0';
    if (line[0] && GetFileAttributesW(line) != INVALID_FILE_ATTRIBUTES) ++left;
  }
  std::fclose(list);
  std::printf("%d\n", left);
  return 0;
}

}  // namespace

// Each probe module gets the command in turn and returns false when it is not its own; the first
// that takes it sets the exit code. A command with too few arguments matches no line here and ends
// at the usage message with exit code 2.
int wmain(int argc, wchar_t** argv) {
  const std::wstring command = argc > 1 ? argv[1] : L"";
  if (int exit_code = 0; RunIEFormsProbeCommand(command, argc, argv, &exit_code)) return exit_code;
  if (int code = 0; RunIECookiesProbeCommand(command, argc, argv, &code)) return code;
  if (int code = 0; RunMessengerProbeCommand(command, argc, argv, &code)) return code;
  if (int code = 0; RunWholeProbeCommand(command, argc, argv, &code)) return code;
  if (int exit_code = 0; RunRecentProbeCommand(command, argc, argv, &exit_code)) return exit_code;
  if (command == L"window") return Window();
  if (command == L"copy") return Copy();
  if (command == L"tray" && argc > 2) return Tray(static_cast<UINT>(_wtoi(argv[2])));
  if (command == L"command" && argc > 2) return Command(static_cast<UINT>(_wtoi(argv[2])));
  if (command == L"end-session") return EndSession();
  if (command == L"memory") return Memory();
  if (command == L"reg-reset") return RegReset();
  // The command matched, so argc is at least 2 and the count cannot be negative; it is 0 when no
  // ids are given.
  if (command == L"plugins-only") return PluginsOnly(argc - 2, argv + 2);
  if (command == L"reg-set" && argc > 3) return RegSet(argv[2], argv[3]);
  if (command == L"reg-get" && argc > 2) return RegGet(argv[2]);
  if (command == L"cache-fill" && argc > 4) return CacheFill(_wtoi(argv[2]), argv[3], argv[4]);
  if (command == L"cache-count" && argc > 2) return CacheCount(argv[2]);
  if (command == L"cache-remove" && argc > 2) return CacheRemove(argv[2]);
  if (command == L"files-left" && argc > 2) return FilesLeft(argv[2]);
  if (int code = 0; RunNetscapeProbeCommand(command, argc, argv, &code)) return code;
  if (int code = 0; RunCancelProbeCommand(command, argc, argv, &code)) return code;
  if (int code = 0; RunListsProbeCommand(command, argc, argv, &code)) return code;
  return Fail("usage: e2e_probe COMMAND [ARGUMENTS] (see its source)");
}
