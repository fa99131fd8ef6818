#include "htmlview/view_opener.h"

#include <windows.h>

#include <shellapi.h>

#include <array>

#include "framework/scoped_handle.h"
#include "htmlview/utf8.h"

namespace {

bool WriteAddressFile(const std::wstring& path, const std::string& address) {
  const std::wstring partial = path + L".partial";
  {
    ScopedHandle file(CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (!file.IsValid() ||
        !WriteFile(file.Get(), address.data(), static_cast<DWORD>(address.size()), &written,
                   nullptr) ||
        written != address.size()) {
      return false;
    }
  }
  return MoveFileExW(partial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
}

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
      if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return path;
      }
    }
  }
  return std::wstring();
}

bool StartAppWindow(const std::wstring& browser, const std::wstring& address) {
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

void OpenViewAddress(const std::string& address) {
  std::wstring address_file = EnvironmentValue(kViewAddressFileVariable);
  if (!address_file.empty()) {
    WriteAddressFile(address_file, address);
    return;
  }
  const std::wstring wide_address = FromUtf8(address);
  std::wstring browser = FindAppWindowBrowser();
  if (!browser.empty() && StartAppWindow(browser, wide_address)) return;
  ShellExecuteW(nullptr, L"open", wide_address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}
