// The end-to-end tests' hands inside Wine: looks at the running program's
// windows, sends them what the shell and Windows would, and sets up the
// registry state a test starts from. Prints one result line.
//   e2e_probe window                  "visible", "hidden" or "none"
//   e2e_probe tray MOUSE_MESSAGE      a tray notification (e.g. 515: double click)
//   e2e_probe command ID              a menu command posted to the main window
//   e2e_probe end-session             WM_QUERYENDSESSION, prints the answer
//   e2e_probe memory                  the program's working set and private bytes
//   e2e_probe reg-reset               removes what the program writes below HKLM
//   e2e_probe reg-set NAME TEXT       a REG_SZ value of the program's key
//   e2e_probe reg-get NAME            that value (text or number), or "(none)"
#include <windows.h>

#include <psapi.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

namespace {

constexpr wchar_t kTitle[] = L"Quentor Erase";
constexpr wchar_t kTrayClass[] = L"QuentorEraseTray";
constexpr wchar_t kProductKey[] = L"SOFTWARE\\QuentorEraser";
constexpr UINT kTrayMessage = 40102;
constexpr UINT kTrayIconId = 138;
constexpr const wchar_t* kBuiltInCleaners[] = {
    L"IEHistory",       L"IECookies",       L"IEFileCache",       L"IEFormsAutocomplete",
    L"NetscapeHistory", L"NetscapeCookies", L"NetscapeFileCache", L"NetscapeFormsManager",
    L"WinRecUsed",      L"MSOfficeRecUsed", L"MessageHistory",    L"RecycleBin"};

HWND MainWindow() { return FindWindowW(nullptr, kTitle); }

struct TraySearch {
  DWORD process = 0;
  HWND found = nullptr;
};

BOOL CALLBACK FindTrayWindow(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<TraySearch*>(parameter);
  wchar_t name[64] = L"";
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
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

int Fail(const char* what) {
  std::printf("%s\n", what);
  return 2;
}

int Window() {
  HWND main = MainWindow();
  std::printf("%s\n", !main ? "none" : IsWindowVisible(main) ? "visible" : "hidden");
  return 0;
}

int Tray(UINT mouse_message) {
  HWND main = MainWindow();
  HWND tray = main ? TrayWindow(main) : nullptr;
  if (!tray) return Fail("no tray window");
  PostMessageW(tray, kTrayMessage, kTrayIconId, mouse_message);
  std::printf("sent\n");
  return 0;
}

int Command(UINT id) {
  HWND main = MainWindow();
  if (!main) return Fail("no main window");
  PostMessageW(main, WM_COMMAND, id, 0);
  std::printf("posted\n");
  return 0;
}

int EndSession() {
  HWND main = MainWindow();
  if (!main) return Fail("no main window");
  std::printf("%lld\n", static_cast<long long>(SendMessageW(main, WM_QUERYENDSESSION, 0, 0)));
  return 0;
}

int Memory() {
  HWND main = MainWindow();
  DWORD process_id = 0;
  if (!main || !GetWindowThreadProcessId(main, &process_id)) return Fail("no main window");
  HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, process_id);
  PROCESS_MEMORY_COUNTERS_EX counters = {};
  counters.cb = sizeof(counters);
  bool read = process &&
              GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                                   sizeof(counters));
  if (process) CloseHandle(process);
  if (!read) return Fail("no memory counters");
  std::printf("{\"workingSet\":%llu,\"privateBytes\":%llu}\n",
              static_cast<unsigned long long>(counters.WorkingSetSize),
              static_cast<unsigned long long>(counters.PrivateUsage));
  return 0;
}

bool Gone(LSTATUS status) { return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND; }

// Only the program's own values: other tests keep theirs in the same key.
int RegReset() {
  bool reset = true;
  for (const wchar_t* value : {L"Run", L"Last", L"StatisticsEnabled"}) {
    reset = Gone(RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kProductKey, value)) && reset;
  }
  for (const wchar_t* key : {L"Options", L"Statistics", L"Internationalization"}) {
    std::wstring path = std::wstring(kProductKey) + L"\\" + key;
    reset = Gone(RegDeleteTreeW(HKEY_LOCAL_MACHINE, path.c_str())) && reset;
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, path.c_str());
  }
  const std::wstring plugins = std::wstring(kProductKey) + L"\\Plugins";
  for (const wchar_t* id : kBuiltInCleaners) {
    reset = Gone(RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, plugins.c_str(), id)) && reset;
  }
  if (!reset) return Fail("could not remove the values");
  std::printf("reset\n");
  return 0;
}

int RegSet(const wchar_t* name, const wchar_t* text) {
  DWORD size = static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t));
  if (RegSetKeyValueW(HKEY_LOCAL_MACHINE, kProductKey, name, REG_SZ, text, size) != ERROR_SUCCESS) {
    return Fail("could not write");
  }
  std::printf("set\n");
  return 0;
}

int RegGet(const wchar_t* name) {
  wchar_t text[1024] = L"";
  DWORD size = sizeof(text) - sizeof(wchar_t);
  DWORD type = 0;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, kProductKey, name, RRF_RT_REG_SZ | RRF_RT_REG_DWORD, &type,
                   text, &size) != ERROR_SUCCESS) {
    std::printf("(none)\n");
  } else if (type == REG_DWORD) {
    DWORD number = 0;
    std::memcpy(&number, text, sizeof(number));
    std::printf("%lu\n", static_cast<unsigned long>(number));
  } else {
    std::printf("%ls\n", text);
  }
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring command = argc > 1 ? argv[1] : L"";
  if (command == L"window") return Window();
  if (command == L"tray" && argc > 2) return Tray(static_cast<UINT>(_wtoi(argv[2])));
  if (command == L"command" && argc > 2) return Command(static_cast<UINT>(_wtoi(argv[2])));
  if (command == L"end-session") return EndSession();
  if (command == L"memory") return Memory();
  if (command == L"reg-reset") return RegReset();
  if (command == L"reg-set" && argc > 3) return RegSet(argv[2], argv[3]);
  if (command == L"reg-get" && argc > 2) return RegGet(argv[2]);
  return Fail("usage: e2e_probe window|tray|command|end-session|memory|reg-reset|reg-set|reg-get");
}
