/*
 * Plants one cookie for each given host in two places, WinINet's store and a Netscape-format
 * cookies.txt in a Firefox profile folder, then lists or removes the file's share. Seed,
 * NetscapeLeft and Clean run as separate commands and meet only through the path that CookieFile
 * builds. Clean does not touch the WinINet cookies.
 */
#include "tests/e2e/app/probe_lists.h"

#include <shlobj.h>
#include <windows.h>

#include <wininet.h>

#include <cstdio>
#include <string>

namespace {

// The expiry date makes the cookie persistent. Without one WinINet would hold it as a session
// cookie, gone when the probe exits.
constexpr wchar_t kKeptUntil2037[] = L"id=1; expires=Thu, 31 Dec 2037 23:00:00 GMT";

std::wstring Profile() {
  wchar_t path[MAX_PATH] = L"";
  SHGetSpecialFolderPathW(nullptr, path, CSIDL_APPDATA, FALSE);
  return std::wstring(path) + L"\\Mozilla\\Firefox\\Profiles\\lists.default";
}

std::wstring CookieFile() { return Profile() + L"\\cookies.txt"; }

int Seed(int count, wchar_t** hosts) {
  std::string lines = "# Netscape HTTP Cookie File\n";
  bool ok = true;
  for (int i = 0; i < count; ++i) {
    std::wstring host = hosts[i];
    ok = InternetSetCookieW((L"http://www." + host + L"/").c_str(), nullptr, kKeptUntil2037) && ok;
    // The host a.example gives the first field ".a.example", which is also what NetscapeLeft
    // prints for it.
    lines += '.';
    for (wchar_t ch : host) lines += static_cast<char>(ch);  // host names are ASCII
    lines += "\tTRUE\t/\tFALSE\t0\tid\t1\n";
  }
  SHCreateDirectoryExW(nullptr, Profile().c_str(), nullptr);
  HANDLE file =
      CreateFileW(CookieFile().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  // A short write counts as a failure, and so does an earlier cookie that WinINet refused.
  ok = file != INVALID_HANDLE_VALUE &&
       WriteFile(file, lines.data(), static_cast<DWORD>(lines.size()), &written, nullptr) &&
       written == lines.size() && ok;
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  std::printf(ok ? "seeded\n" : "not seeded\n");
  return ok ? 0 : 1;
}

int NetscapeLeft() {
  FILE* file = _wfopen(CookieFile().c_str(), L"rb");
  if (!file) {
    std::printf("(none)\n");
    return 1;
  }
  char line[1024];
  while (std::fgets(line, sizeof(line), file)) {
    std::string text = line;
    size_t tab = text.find('\t');
    if (text[0] != '#' && tab != std::string::npos)
      std::printf("%s\n", text.substr(0, tab).c_str());
  }
  std::fclose(file);
  return 0;
}

int Clean() {
  DeleteFileW(CookieFile().c_str());
  // This succeeds only on an empty folder, so a profile holding other files stays.
  RemoveDirectoryW(Profile().c_str());
  std::printf("clean\n");
  return 0;
}

}  // namespace

bool RunListsProbeCommand(const std::wstring& command, int argc, wchar_t** argv, int* exit_code) {
  // The hosts start at argv[2], after the program and the command.
  if (command == L"lists-seed") {
    *exit_code = Seed(argc - 2, argv + 2);
  } else if (command == L"lists-netscape-left") {
    *exit_code = NetscapeLeft();
  } else if (command == L"lists-clean") {
    *exit_code = Clean();
  } else {
    return false;
  }
  return true;
}
