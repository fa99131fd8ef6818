/*
 * Pairs each path macro with this machine's value, taken from the registry, the environment or a
 * Windows call. Nothing is cached, so every GetPathMacros call asks again and returns the same
 * eleven macros in the same order.
 */
#include "engine/path_macros.h"

#include <windows.h>

#include <lmcons.h>

#include "services/reg_value.h"

namespace {

constexpr wchar_t kShellFolders[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr wchar_t kInternetSettings[] =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

std::wstring RegistryText(HKEY root, const wchar_t* key, const wchar_t* name) {
  CRegString value(root, key, name, CString());
  value.SetNoWrite(true);
  return value.GetValue().str();
}

std::wstring Environment(const wchar_t* name) {
  wchar_t buffer[999];
  // A buffer that is too small makes the call return the size it needs, so 999 or more means the
  // text did not fit and the buffer must not be used.
  DWORD length = GetEnvironmentVariableW(name, buffer, 999);
  return length > 0 && length < 999 ? std::wstring(buffer, length) : std::wstring();
}

std::wstring TempFolder() {
  wchar_t buffer[MAX_PATH];
  // The folder comes back with a "\" at its end, so a rule that adds its own gets two;
  // ResolveRulePath drops one.
  DWORD length = GetTempPathW(MAX_PATH, buffer);
  return length > 0 && length < MAX_PATH ? std::wstring(buffer, length) : std::wstring();
}

std::wstring UserName() {
  wchar_t buffer[UNLEN + 1];
  DWORD length = UNLEN + 1;
  return GetUserNameW(buffer, &length) ? std::wstring(buffer) : std::wstring();
}

}  // namespace

std::vector<PathMacro> GetPathMacros() {
  std::vector<PathMacro> macros;
  // Each name serves twice: HISTORY is the registry value's name and also makes
  // "[PATH_SYS_SHELL_HISTORY]".
  for (const wchar_t* name : {L"HISTORY", L"COOKIES", L"CACHE", L"RECENT"}) {
    macros.push_back({std::wstring(L"[PATH_SYS_SHELL_") + name + L"]",
                      RegistryText(HKEY_CURRENT_USER, kShellFolders, name)});
  }
  macros.push_back({L"[PATH_SYS_DOWNLOADEDPROGRAMS]",
                    RegistryText(HKEY_LOCAL_MACHINE, kInternetSettings, L"ActiveXCache")});
  macros.push_back({L"[PATH_SYS_TEMP]", TempFolder()});
  macros.push_back({L"%UserProfile%", Environment(L"UserProfile")});
  macros.push_back({L"%AppData%", Environment(L"AppData")});
  macros.push_back({L"%ProgramFiles%", Environment(L"ProgramFiles")});
  macros.push_back({L"%WinDir%", Environment(L"WinDir")});
  macros.push_back({L"[WIN_USERNAME]", UserName()});
  return macros;
}

std::wstring ExpandPathMacros(const std::wstring& path) {
  // A macro without a value just vanishes, so the result may name another place; ExpandRuleMacros
  // refuses such a path instead.
  return ReplaceRuleMacros(path, GetPathMacros());
}
