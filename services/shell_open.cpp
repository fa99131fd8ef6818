/*
 * Hands files to the shell through a replaceable handler, which is the real ShellExecuteW call
 * until another is set. A document passes two checks first, the form of its path and then the kind
 * of file behind it, and goes out without parameters or a folder. The handler is a plain global
 * without a lock.
 */
#include "services/shell_open.h"

#include <shellapi.h>

#include "framework/scoped_handle.h"

namespace {

bool SystemShellOpen(HWND owner, const CString& file, const CString& parameters,
                     const CString& directory) {
  // Above 32 is success; the value is an HINSTANCE only for old programs.
  const HINSTANCE answer =
      ShellExecuteW(owner, L"open", file, parameters.IsEmpty() ? nullptr : parameters.GetString(),
                    directory.IsEmpty() ? nullptr : directory.GetString(), SW_SHOW);
  return reinterpret_cast<INT_PTR>(answer) > 32;
}

ShellOpenHandler current_handler = &SystemShellOpen;

bool IsAsciiLetter(wchar_t ch) { return (ch >= L'A' && ch <= L'Z') || (ch >= L'a' && ch <= L'z'); }

}  // namespace

bool ShellOpen(HWND owner, const CString& file, const CString& parameters,
               const CString& directory) {
  return current_handler(owner, file, parameters, directory);
}

// "C:\a" passes, while "C:a" fails because it depends on the drive's current folder. In "\\s\x"
// the search from index 2 finds the backslash at 3, so the server name is not empty; in "\\\ab" it
// finds it at 2 and the path is refused.
bool IsAbsoluteFilePath(const CString& path) {
  if (path.GetLength() >= 3 && IsAsciiLetter(path.GetAt(0)) && path.GetAt(1) == L':' &&
      path.GetAt(2) == L'\\') {
    return true;
  }
  // "\\server\share", but not "\\?\" or "\\.\", which name devices and raw paths.
  return path.GetLength() >= 5 && path.Left(2) == L"\\\\" && path.GetAt(2) != L'?' &&
         path.GetAt(2) != L'.' && path.Find(L'\\', 2) > 2;
}

namespace {

// A file on a disk, not a folder and not a device such as "C:\nul".
bool IsRegularFile(const CString& path) {
  // FILE_READ_ATTRIBUTES with full sharing lets the check work on a document that another program
  // has open.
  ScopedHandle file(CreateFileW(path, FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  BY_HANDLE_FILE_INFORMATION information;
  return file.IsValid() && GetFileType(file.Get()) == FILE_TYPE_DISK &&
         GetFileInformationByHandle(file.Get(), &information) &&
         !(information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
}

}  // namespace

bool OpenDocumentFile(HWND owner, const CString& path) {
  if (!IsAbsoluteFilePath(path) || !IsRegularFile(path)) return false;
  return ShellOpen(owner, path, CString(), CString());
}

void SetShellOpenHandler(ShellOpenHandler handler) {
  // The pointer is kept non-null here, because ShellOpen calls it without a test.
  current_handler = handler ? handler : &SystemShellOpen;
}
