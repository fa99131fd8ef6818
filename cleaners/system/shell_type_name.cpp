/*
 * Asks the shell for the type name of a path, clearing the last error first so that a failure does
 * not show an older code.
 */
#include "cleaners/system/shell_type_name.h"

#include <windows.h>

#include <shellapi.h>

bool GetShellTypeName(const CString& path, bool look_at_file, CString* type_name) {
  SHFILEINFOW info = {};
  UINT flags = SHGFI_TYPENAME | (look_at_file ? 0 : SHGFI_USEFILEATTRIBUTES);
  SetLastError(ERROR_SUCCESS);
  if (!SHGetFileInfoW(path, look_at_file ? 0 : FILE_ATTRIBUTE_NORMAL, &info, sizeof(info), flags)) {
    return false;
  }
  info.szTypeName[ARRAYSIZE(info.szTypeName) - 1] = L'\0';
  *type_name = info.szTypeName;
  return true;
}
