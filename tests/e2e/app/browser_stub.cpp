// Stands in for a browser registered under "App Paths": appends the command
// line it was started with, as one UTF-8 line, to the file that
// QE_BROWSER_STUB_LOG names, and opens nothing.
#include <windows.h>

#include <string>

int wmain() {
  wchar_t log[MAX_PATH] = L"";
  const DWORD length = GetEnvironmentVariableW(L"QE_BROWSER_STUB_LOG", log, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return 2;
  const wchar_t* command = GetCommandLineW();
  const int size = WideCharToMultiByte(CP_UTF8, 0, command, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return 1;
  std::string line(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, command, -1, line.data(), size, nullptr, nullptr);
  line.back() = '\n';
  HANDLE file = CreateFileW(log, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  const BOOL ok = WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(file);
  return ok && written == line.size() ? 0 : 1;
}
