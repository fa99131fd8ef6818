/*
 * Makes test data in bulk, a number of like items per command, and counts what is left of the
 * cookies. RunCancelProbeCommand picks the helper; the helpers that make things print how many
 * they made and return 0 only when that is the number asked for. Cookies and visits go through
 * WinInet, form entries into the registry, Word's documents to the registered test server. Making
 * and counting cookies build their addresses with the same function, so both need the same suffix
 * and count.
 */
#include "tests/e2e/app/probe_cancel.h"

#include <windows.h>

#include <wininet.h>

#include <cstdio>
#include <cwchar>
#include <vector>

#include "tests/services/key_locks.h"
#include "tests/support/word_server.h"

namespace {

// The expiry date makes the cookie persistent. Without one it would live only in the process that
// set it, and a later probe run could not find it.
constexpr wchar_t kCookie[] = L"id=1; expires=Thu, 31 Dec 2037 23:00:00 GMT";

std::wstring Site(const wchar_t* host, int index, const std::wstring& suffix) {
  return L"http://" + std::wstring(host) + std::to_wstring(index) + L"." + suffix + L"/";
}

int Printed(int count, int wanted) {
  std::printf("%d\n", count);
  return count == wanted ? 0 : 2;
}

int SetCookies(const std::wstring& suffix, int count) {
  int made = 0;
  // With a null name, WinInet takes the name from the data, here "id".
  for (int i = 0; i < count; ++i)
    made += InternetSetCookieW(Site(L"c", i, suffix).c_str(), nullptr, kCookie) ? 1 : 0;
  return Printed(made, count);
}

std::wstring UserName() {
  wchar_t name[256] = L"";
  DWORD size = 256;
  return GetUserNameW(name, &size) ? name : L"";
}

int CookiesLeft(const std::wstring& suffix, int count) {
  const std::wstring user = UserName();
  int left = 0, intact = 0;
  for (int i = 0; i < count; ++i) {
    std::wstring url = Site(L"c", i, suffix);
    std::wstring entry = L"Cookie:" + user + L"@" + url.substr(7);
    // No buffer is passed, so an entry that exists is reported as "insufficient buffer"; another
    // error means it is gone.
    if (GetUrlCacheEntryInfoW(entry.c_str(), nullptr, nullptr) ||
        GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
      ++left;
    }
    wchar_t value[64] = L"";
    DWORD size = 64;
    // Asks for the value as well, so an entry that remains but no longer reads "id=1" counts as
    // left but not as intact.
    if (InternetGetCookieW(url.c_str(), nullptr, value, &size) && wcscmp(value, L"id=1") == 0)
      ++intact;
  }
  std::printf("{\"left\":%d,\"intact\":%d}\n", left, intact);
  return 0;
}

int Visit(const std::wstring& suffix, int count) {
  int made = 0;
  FILETIME zero = {};
  for (int i = 0; i < count; ++i) {
    std::wstring url = L"Visited: user@" + Site(L"v", i, suffix);
    made += CommitUrlCacheEntryW(url.c_str(), nullptr, zero, zero, URLHISTORY_CACHE_ENTRY, nullptr,
                                 0, nullptr, nullptr)
                ? 1
                : 0;
  }
  return Printed(made, count);
}

// More entries beside the AutoComplete tree of forms-make, which locks it
// again after.
int AddFormEntries(int count) {
  const std::wstring top =
      L"Software\\Microsoft\\Protected Storage System Provider\\" + UserSidText();
  const std::wstring type = L"e161255a-37c3-11d2-bcaa-00c04fd929db";
  const std::wstring items = top + L"\\Data\\" + type + L"\\" + type + L"\\";
  int made = 0;
  for (int i = 0; i < count; ++i) {
    made += CreateKey(HKEY_CURRENT_USER, items + L"field" + std::to_wstring(i) + L":StringData");
  }
  return Printed(made, count);
}

// Word's list of the registered server becomes `count` documents of the folder.
int SetWordFiles(const std::wstring& folder, int count) {
  std::vector<std::wstring> files;
  for (int i = 0; i < count; ++i) files.push_back(folder + L"|word" + std::to_wstring(i) + L".doc");
  wchar_t probe[MAX_PATH] = L"";
  GetModuleFileNameW(nullptr, probe, MAX_PATH);
  std::wstring dll(probe);
  // Keeps the path up to and including the last backslash: C:\t\e2e_probe.exe leads to
  // C:\t\word_test_server.dll.
  dll = dll.substr(0, dll.rfind(L'\\') + 1) + L"word_test_server.dll";
  // The registration succeeds or fails as a whole, so the number printed is either the full count
  // or 0.
  return Printed(RegisterWordServer(dll, files) ? count : 0, count);
}

}  // namespace

bool RunCancelProbeCommand(const std::wstring& command, int argc, wchar_t** argv, int* exit_code) {
  // Tested first because it takes a single argument; the check after it guarantees argv[3] for the
  // others. On false, exit_code is left untouched.
  if (command == L"cancel-forms" && argc > 2) {
    *exit_code = AddFormEntries(_wtoi(argv[2]));
  } else if (argc < 4) {
    return false;
  } else if (command == L"cancel-cookies") {
    *exit_code = SetCookies(argv[2], _wtoi(argv[3]));
  } else if (command == L"cancel-cookies-left") {
    *exit_code = CookiesLeft(argv[2], _wtoi(argv[3]));
  } else if (command == L"cancel-visits") {
    *exit_code = Visit(argv[2], _wtoi(argv[3]));
  } else if (command == L"cancel-word") {
    *exit_code = SetWordFiles(argv[2], _wtoi(argv[3]));
  } else {
    return false;
  }
  return true;
}
