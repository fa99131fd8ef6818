/*
 * Switches on the shutdown privilege by looking up its LUID and adjusting the process token, which
 * has to be opened for both adjusting and querying.
 */
#include "services/shutdown_privilege.h"

#include <windows.h>

#include "framework/scoped_handle.h"

bool EnableShutdownPrivilege() {
  HANDLE raw_token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &raw_token)) {
    return false;
  }
  ScopedHandle token(raw_token);
  TOKEN_PRIVILEGES privileges = {};
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  if (!LookupPrivilegeValueW(nullptr, L"SeShutdownPrivilege", &privileges.Privileges[0].Luid)) {
    return false;
  }
  // Success without the privilege assigned still sets ERROR_NOT_ALL_ASSIGNED.
  SetLastError(ERROR_SUCCESS);
  if (!AdjustTokenPrivileges(token.Get(), FALSE, &privileges, 0, nullptr, nullptr)) return false;
  // AdjustTokenPrivileges returns TRUE even when the token lacks the privilege, so only the last
  // error tells the two outcomes apart.
  return GetLastError() == ERROR_SUCCESS;
}
