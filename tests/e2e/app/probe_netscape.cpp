/*
 * Lays out three browser profiles with history, cookies, cache and form files, then verifies what
 * an erase left of them and finally deletes them. Seed also writes the Netscape 4 registry values
 * and the cleaners' ticks; the erase itself happens between Seed and Check, outside this code.
 * Check knows the expected result only from the constants and paths it shares with Seed, so a
 * change to one needs the same change in the other.
 */
#include "tests/e2e/app/probe_netscape.h"

#include <shlobj.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr wchar_t kPluginsKey[] = L"SOFTWARE\\QuentorEraser\\Plugins";
constexpr const wchar_t* kOwnCleaners[] = {L"NetscapeHistory", L"NetscapeCookies",
                                           L"NetscapeFileCache", L"NetscapeFormsManager"};
constexpr const wchar_t* kOtherCleaners[] = {
    L"IEHistory",  L"IECookies",       L"IEFileCache",    L"IEFormsAutocomplete",
    L"WinRecUsed", L"MSOfficeRecUsed", L"MessageHistory", L"RecycleBin"};
constexpr wchar_t kNetscapeRoot[] = L"C:\\qe-e2e-netscape4";
constexpr wchar_t kNetscapeKey[] = L"Software\\Netscape";

constexpr char kCookies[] =
    "# Netscape HTTP Cookie File\n.kept.netscape.example\tTRUE\t/\tFALSE\t0\tk\t1\n"
    ".gone.netscape.example\tTRUE\t/\tFALSE\t0\tg\t1\n";
// What Check expects after the erase: the gone host's line is missing, and the lines end in CR LF
// where the seeded file has LF alone. The comparison is byte for byte, so both differences matter.
constexpr char kKeptCookies[] =
    "# Netscape HTTP Cookie File\r\n.kept.netscape.example\tTRUE\t/\tFALSE\t0\tk\t1\r\n";

std::wstring AppData() {
  wchar_t path[MAX_PATH] = L"";
  SHGetSpecialFolderPathW(nullptr, path, CSIDL_APPDATA, FALSE);
  return path;
}

// The profile paths end in a backslash, so file names are appended to them directly.
std::wstring Mozilla() { return AppData() + L"\\Mozilla\\Profiles\\default\\e2e.slt\\"; }
std::wstring Firefox() { return AppData() + L"\\Mozilla\\Firefox\\Profiles\\e2e.default\\"; }
std::wstring Netscape4() { return std::wstring(kNetscapeRoot) + L"\\Users\\default\\"; }

void MakeFolders(const std::wstring& path) {
  // The search starts at index 3 to skip a drive root such as "C:\". For C:\a\b\x.dat it makes
  // C:\a and then C:\a\b; no backslash follows x.dat, so that stays a file name. Folders that
  // exist already just make the call fail, which is harmless here.
  for (size_t slash = path.find(L'\\', 3); slash != std::wstring::npos;
       slash = path.find(L'\\', slash + 1)) {
    CreateDirectoryW(path.substr(0, slash).c_str(), nullptr);
  }
}

bool Write(const std::wstring& path, const std::string& bytes) {
  MakeFolders(path);
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
            written == bytes.size();
  CloseHandle(file);
  return ok;
}

std::string Read(const std::wstring& path) {
  HANDLE file =
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  // This text differs from the expected cookies, so Check reports a missing cookies.txt as wrong
  // too.
  if (file == INVALID_HANDLE_VALUE) return "(none)";
  std::string bytes;
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read) bytes.append(buffer, read);
  CloseHandle(file);
  return bytes;
}

bool Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool SetText(const wchar_t* key, const wchar_t* name, const std::wstring& text) {
  std::wstring path = std::wstring(kNetscapeKey) + L"\\Netscape Navigator\\" + key;
  return RegSetKeyValueW(HKEY_CURRENT_USER, path.c_str(), name, REG_SZ, text.c_str(),
                         static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

// Writes to the machine-wide key, so the probe needs the rights to change HKEY_LOCAL_MACHINE.
bool Tick(const wchar_t* id, DWORD on) {
  return RegSetKeyValueW(HKEY_LOCAL_MACHINE, kPluginsKey, id, REG_DWORD, &on, sizeof(on)) ==
         ERROR_SUCCESS;
}

int Seed() {
  bool ok = true;
  for (const std::wstring& profile : {Mozilla(), Firefox(), Netscape4()}) {
    // Write stands before "&& ok", so the seeding goes on after a failure and the result still
    // remembers it.
    ok = Write(profile + L"history.dat", "http://history.netscape.example/page\n") && ok;
    ok = Write(profile + L"cookies.txt", kCookies) && ok;
  }
  for (const std::wstring& profile : {Mozilla(), Netscape4()}) {
    ok = Write(profile + L"Cache\\one", std::string(1000, 'c')) && ok;
    // These preferences name the two form files written below, e2e.s and e2e.w, which Check
    // expects to be gone.
    ok = Write(profile + L"prefs.js",
               "user_pref(\"signon.SignonFileName\", \"e2e.s\");\n"
               "user_pref(\"wallet.SchemaValueFileName\", \"e2e.w\");\n") &&
         ok;
    // The file gets "..\\kept.s", a script string for ..\kept.s, which lies outside the profile.
    // Check still expects e2e.s, named in prefs.js, to be erased.
    ok = Write(profile + L"user.js", "user_pref(\"signon.SignonFileName\", \"..\\\\kept.s\");\n") &&
         ok;
    ok = Write(profile + L"e2e.s", "#2c\n.\nhttp://www.signon.netscape.example\n") && ok;
    ok = Write(profile + L"e2e.w", "W\nwww.form.netscape.example/login\n") && ok;
  }
  // A counterexample: Check fails if this file is gone, while Cache\one in the other two profiles
  // has to go.
  ok = Write(Firefox() + L"Cache\\firefox", "not a Mozilla cache") && ok;
  // The registry names the Program folder, while the profile lies beside it in Users\default; the
  // CurrentUser value below gives that last folder's name.
  ok = SetText(L"Main", L"Install Directory", std::wstring(kNetscapeRoot) + L"\\Program") && ok;
  ok = SetText(L"biff", L"CurrentUser", L"default") && ok;
  for (const wchar_t* id : kOwnCleaners) ok = Tick(id, 1) && ok;
  // The other cleaners are switched off explicitly, so ticks set earlier cannot make them run as
  // well.
  for (const wchar_t* id : kOtherCleaners) ok = Tick(id, 0) && ok;
  std::printf(ok ? "seeded\n" : "not seeded\n");
  return ok ? 0 : 1;
}

int Check() {
  std::vector<std::wstring> wrong;
  for (const std::wstring& profile : {Mozilla(), Firefox(), Netscape4()}) {
    if (Exists(profile + L"history.dat")) wrong.push_back(profile + L"history.dat stayed");
    if (Read(profile + L"cookies.txt") != kKeptCookies) wrong.push_back(profile + L"cookies.txt");
  }
  for (const std::wstring& profile : {Mozilla(), Netscape4()}) {
    for (const wchar_t* name : {L"Cache\\one", L"e2e.s", L"e2e.w"}) {
      if (Exists(profile + name)) wrong.push_back(profile + name + L" stayed");
    }
  }
  if (!Exists(Firefox() + L"Cache\\firefox")) wrong.push_back(L"the Firefox cache went");
  // Everything wrong is collected first and printed a line each, so one run shows all the
  // differences.
  for (const std::wstring& line : wrong) std::printf("%ls\n", line.c_str());
  if (wrong.empty()) std::printf("erased\n");
  return wrong.empty() ? 0 : 1;
}

// A folder link is left to the test that made it: what it points to may be
// a drive root.
void RemoveTree(const std::wstring& path) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      std::wstring child = path + L"\\" + name;
      // This test has to precede the directory test: a folder link carries both attributes, and
      // the recursion would otherwise delete through it.
      if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) continue;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(child);
      } else {
        DeleteFileW(child.c_str());
      }
    } while (FindNextFileW(search, &found));
    // The search handle is closed before the folder is removed, since an open one would keep the
    // folder in use.
    FindClose(search);
  }
  // Fails without notice when a skipped link is still inside, so that folder and its parents stay.
  RemoveDirectoryW(path.c_str());
}

int Clean() {
  // Takes the user's whole Mozilla folder, with any other profile in it, and not just the two that
  // Seed made.
  RemoveTree(AppData() + L"\\Mozilla");
  RemoveTree(kNetscapeRoot);
  RegDeleteTreeW(HKEY_CURRENT_USER, kNetscapeKey);
  RegDeleteKeyW(HKEY_CURRENT_USER, kNetscapeKey);
  std::printf("clean\n");
  return 0;
}

}  // namespace

bool RunNetscapeProbeCommand(const std::wstring& command, int, wchar_t**, int* exit_code) {
  if (command == L"netscape-seed") {
    *exit_code = Seed();
  } else if (command == L"netscape-check") {
    *exit_code = Check();
  } else if (command == L"netscape-clean") {
    *exit_code = Clean();
  } else {
    return false;
  }
  return true;
}
