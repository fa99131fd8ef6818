/*
 * Registers a file for deletion at the next restart, either through MoveFileExW or by rewriting
 * "WININIT.INI" with one more entry. The second way needs a short ANSI form of the path and fails
 * without one. Two function-local statics hold the test settings, which affect every later call in
 * the process until they are set again.
 */
#include "services/reboot_delete.h"

#include <windows.h>

#include <string>

#include "services/file_readers.h"
#include "services/file_replace.h"
#include "services/system_info.h"
#include "services/text_mode.h"
#include "services/wininit.h"

namespace {

CString& WininitPathOverride() {
  static CString path;
  return path;
}

CString WininitPath() {
  if (!WininitPathOverride().IsEmpty()) return WininitPathOverride();
  wchar_t folder[MAX_PATH];
  UINT length = GetWindowsDirectoryW(folder, MAX_PATH);
  // A result of MAX_PATH or more is the size that would have been needed, and the buffer then
  // holds no usable path.
  if (length == 0 || length >= MAX_PATH) return CString();
  return CString(folder) + L"\\WININIT.INI";
}

// The 8.3 form of the path in the ANSI code page; false when there is none
// that names exactly this file.
bool GetShortAnsiPath(const CString& path, std::string* short_path) {
  wchar_t wide[MAX_PATH];
  DWORD length = GetShortPathNameW(path, wide, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return false;
  char narrow[1024];
  BOOL lossy = FALSE;
  // The explicit length leaves the terminator out of `bytes`. Without WC_NO_BEST_FIT_CHARS a
  // character could turn into a lookalike, unnoticed by `lossy`, and the entry would name another
  // file.
  int bytes = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, static_cast<int>(length),
                                  narrow, sizeof(narrow), nullptr, &lossy);
  if (bytes <= 0 || lossy) return false;
  short_path->assign(narrow, static_cast<size_t>(bytes));
  return true;
}

bool AddWininitEntry(const CString& path) {
  std::string short_path;
  CString wininit = WininitPath();
  if (!GetShortAnsiPath(path, &short_path) || wininit.IsEmpty()) return false;
  std::string bytes;
  // Stopping here keeps an unreadable file from being replaced by one that holds just the new
  // entry.
  if (ReadFileContents(wininit, &bytes) == FileRead::kFailed) return false;
  std::string text = AddWininitDeleteEntry(TextFromDisk(bytes), short_path);
  return ReplaceFileContents(wininit, TextToDisk(text));
}

bool& RestartDeletionRefused() {
  static bool refused = false;
  return refused;
}

}  // namespace

void SetRestartDeletionRefused(bool refused) { RestartDeletionRefused() = refused; }

void SetWininitPathOverride(const CString& path) { WininitPathOverride() = path; }

bool DeleteFileAtReboot(const CString& path) {
  // Attributes that cannot be read for another reason, such as denied access, do not stop the
  // request.
  if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES && IsMissingFileError(GetLastError())) {
    return false;
  }
  if (RestartDeletionRefused()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  if (IsWindowsNT()) return MoveFileExW(path, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) != 0;
  return AddWininitEntry(path);
}
