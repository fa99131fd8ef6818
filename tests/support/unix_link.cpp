#include "tests/support/unix_link.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "framework/scoped_handle.h"
#include "tests/support/temp_folder.h"

namespace {

// Wine's own export; its answer is freed from the process heap.
std::wstring UnixPath(const std::wstring& path) {
  using ToUnix = char*(CDECL*)(const wchar_t*);
  FARPROC found = GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name");
  auto to_unix = reinterpret_cast<ToUnix>(reinterpret_cast<void*>(found));
  if (!to_unix) return {};
  char* unix_path = to_unix(path.c_str());
  if (!unix_path) return {};
  wchar_t wide[4096];
  int length = MultiByteToWideChar(CP_UTF8, 0, unix_path, -1, wide, 4096);
  HeapFree(GetProcessHeap(), 0, unix_path);
  return length > 0 ? std::wstring(wide) : std::wstring();
}

// The Unix path of a file that may not exist yet, through its folder's.
std::wstring UnixPathOfName(const std::wstring& path) {
  size_t slash = path.rfind(L'\\');
  if (slash == std::wstring::npos) return {};
  // A drive root keeps its backslash: "C:" alone is the drive's current folder.
  std::wstring folder = UnixPath(path.substr(0, slash == 2 ? 3 : slash));
  return folder.empty() ? folder : folder + L"/" + path.substr(slash + 1);
}

// Runs a Unix program; Wine hands out no handle to wait on for one, so the
// caller watches for its effect.
bool StartUnixProgram(std::wstring command) {
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return false;
  }
  ScopedHandle process_handle(process.hProcess);
  ScopedHandle thread_handle(process.hThread);
  return true;
}

// Polls for a Unix program's effect, with a bound only a hang reaches.
template <typename Condition>
bool WaitUntil(Condition condition) {
  constexpr ULONGLONG kHangMs = 30000;
  const ULONGLONG end = GetTickCount64() + kHangMs;
  while (GetTickCount64() < end) {
    if (condition()) return true;
    Sleep(25);
  }
  return false;
}

bool WaitForPresence(const std::wstring& path, bool present) {
  return WaitUntil([&] { return NameExists(path) == present; });
}

std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

// The exact name is among those its folder lists: a lookup by name would
// also take a name that differs in case.
bool ListedExactly(const std::wstring& path) {
  size_t slash = path.rfind(L'\\');
  if (slash == std::wstring::npos) return false;
  std::vector<std::wstring> names = NamesIn(path.substr(0, slash));
  return std::find(names.begin(), names.end(), path.substr(slash + 1)) != names.end();
}

}  // namespace

bool NameExists(const std::wstring& path) {
  // A dangling link has no attributes: look for the name in its folder.
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

bool RenameOnUnixSide(const std::wstring& from, const std::wstring& to) {
  std::wstring unix_from = UnixPathOfName(from);
  std::wstring unix_to = UnixPathOfName(to);
  if (unix_from.empty() || unix_to.empty() ||
      !StartUnixProgram(L"/bin/mv " + Quoted(unix_from) + L" " + Quoted(unix_to))) {
    return false;
  }
  return WaitUntil([&] { return ListedExactly(to) && !ListedExactly(from); });
}

UnixFolderLink::UnixFolderLink(std::wstring link, const std::wstring& target)
    : link_(std::move(link)) {
  std::wstring unix_link = UnixPathOfName(link_);
  std::wstring unix_target = UnixPath(target);
  made_ = !unix_link.empty() && !unix_target.empty() &&
          StartUnixProgram(L"/bin/ln -s " + Quoted(unix_target) + L" " + Quoted(unix_link)) &&
          WaitForPresence(link_, true);
}

UnixFolderLink::~UnixFolderLink() {
  std::wstring unix_link = UnixPathOfName(link_);
  if (!unix_link.empty() && StartUnixProgram(L"/bin/rm -f " + Quoted(unix_link))) {
    WaitForPresence(link_, false);
  }
}
