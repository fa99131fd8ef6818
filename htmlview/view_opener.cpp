/*
 * Hands the one-time token to a browser by way of a start page on disk. When either environment
 * variable names a file, the files are written there and no browser starts. Otherwise the page
 * goes into a folder that lives as long as the program, and an app window is tried before the
 * default browser.
 */
#include "htmlview/view_opener.h"

#include <windows.h>

#include <shellapi.h>
#include <shlwapi.h>

#include <array>
#include <cwchar>

#include "htmlview/user_only_files.h"
#include "htmlview/view_pages.h"

namespace {

constexpr wchar_t kStartFileName[] = L"start.html";

// On success the call returns the length without the terminator, on a short buffer the size with
// it. A value of 300 characters first gives 301, the buffer grows to that, and the second call
// gives 300. An unset variable gives an empty string.
std::wstring EnvironmentValue(const wchar_t* name) {
  std::wstring value(MAX_PATH, L'\0');
  DWORD length = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
  if (length >= value.size()) {
    value.resize(length);
    length = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
  }
  value.resize(length < value.size() ? length : 0);
  return value;
}

// The registered path of a browser that can show a page as an app window.
std::wstring FindAppWindowBrowser() {
  static constexpr std::array<const wchar_t*, 3> kBrowsers = {L"msedge.exe", L"chrome.exe",
                                                              L"chromium.exe"};
  // The user's own registrations come before the machine's, whichever browser they name. An entry
  // that is missing or too long for the buffer is passed over.
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    for (const wchar_t* browser : kBrowsers) {
      std::wstring key =
          std::wstring(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\") + browser;
      wchar_t path[MAX_PATH] = L"";
      DWORD size = sizeof(path);
      if (RegGetValueW(root, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, path, &size) !=
          ERROR_SUCCESS) {
        continue;
      }
      DWORD attributes = GetFileAttributesW(path);
      // A registration can outlast its browser, so the file must exist.
      if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return path;
      }
    }
  }
  return std::wstring();
}

// The program's own folder for its start page in the user's temporary
// folder, made on first use and removed with what it holds at exit.
class StartFolder {
 public:
  StartFolder() {
    wchar_t temp[MAX_PATH + 1] = L"";
    const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
    if (length == 0 || length > MAX_PATH) return;
    const std::wstring stem =
        std::wstring(temp) + L"QuentorErase-view-" + std::to_wstring(GetCurrentProcessId());
    // A name already taken belongs to someone else: never into it.
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
      std::wstring path = stem + L"-" + std::to_wstring(attempt);
      if (CreateUserOnlyFolder(path)) path_ = std::move(path);
    }
  }
  ~StartFolder() {
    if (path_.empty()) return;
    // The file goes first, because RemoveDirectoryW removes only an empty folder.
    DeleteFileW(StartFile().c_str());
    RemoveDirectoryW(path_.c_str());
  }
  StartFolder(const StartFolder&) = delete;
  StartFolder& operator=(const StartFolder&) = delete;

  // Empty when the folder could not be made.
  std::wstring StartFile() const { return path_.empty() ? path_ : path_ + L"\\" + kStartFileName; }

 private:
  std::wstring path_;
};

std::wstring FileAddress(const std::wstring& path) {
  // "file:///" and the path, each character escaped at the most.
  std::wstring address(path.size() * 3 + 16, L'\0');
  DWORD size = static_cast<DWORD>(address.size());
  // A failure gives an empty address, and the caller then falls back to the default browser. On
  // success the spare room after the terminator is cut off.
  if (FAILED(UrlCreateFromPathW(path.c_str(), address.data(), &size, 0))) return std::wstring();
  address.resize(wcslen(address.c_str()));
  return address;
}

bool StartAppWindow(const std::wstring& browser, const std::wstring& address) {
  // The browser's path is quoted because it may contain spaces; in the address they are escaped.
  // The command is a writable string because CreateProcessW may change its buffer.
  std::wstring command = L"\"" + browser + L"\" --app=" + address;
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(browser.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return false;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

}  // namespace

void OpenViewWithToken(unsigned short port, const std::string& token) {
  const std::wstring start_file = EnvironmentValue(kViewStartFileVariable);
  const std::wstring address_file = EnvironmentValue(kViewAddressFileVariable);
  if (!start_file.empty() || !address_file.empty()) {
    if (!start_file.empty()) WriteUserOnlyFile(start_file, ViewStartPage(port, token));
    if (!address_file.empty()) WriteUserOnlyFile(address_file, ViewOpenAddress(port, token));
    return;
  }
  // Static, so the folder is made at the first opening, used again by later ones, and still there
  // when the browser gets round to reading the page.
  static StartFolder folder;
  const std::wstring file = folder.StartFile();
  if (file.empty() || !WriteUserOnlyFile(file, ViewStartPage(port, token))) return;
  const std::wstring address = FileAddress(file);
  const std::wstring browser = FindAppWindowBrowser();
  if (!address.empty() && !browser.empty() && StartAppWindow(browser, address)) return;
  // Reached when the address, the browser or its start failed.
  ShellExecuteW(nullptr, L"open", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}
