/*
 * Deletes a file or folder through one open handle, so the checks and the deletion concern the
 * same object even if the name is changed meanwhile. DeleteName does the work for both public
 * functions and returns a status, the size and an error code.
 */
#include "services/name_delete.h"

#include "framework/scoped_handle.h"
#include "services/final_path.h"

// The handle needs DELETE access, and the name goes only once the handles to the file are closed.
bool MarkForDeletion(HANDLE file) {
  FILE_DISPOSITION_INFO disposition = {TRUE};
  return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof(disposition)) !=
         FALSE;
}

namespace {

NameDeleteOutcome DeleteName(const CString& path, bool folder, const std::wstring& expected,
                             const std::function<bool()>* before_delete) {
  // As DeleteFileW opens a file to delete it, but never through a link.
  DWORD flags = FILE_FLAG_OPEN_REPARSE_POINT | (folder ? FILE_FLAG_BACKUP_SEMANTICS : 0);
  ScopedHandle file(CreateFileW(path, DELETE | FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, flags, nullptr));
  if (!file.IsValid()) return {NameDeleteStatus::kNotOpened, 0, GetLastError()};
  FILE_STANDARD_INFO standard;
  if (!GetFileInformationByHandleEx(file.Get(), FileStandardInfo, &standard, sizeof(standard))) {
    return {NameDeleteStatus::kFailed, 0, GetLastError()};
  }
  // Backup semantics also open plain files, so a file found where a folder was asked for is
  // refused here.
  if (folder != static_cast<bool>(standard.Directory)) {
    return {NameDeleteStatus::kFailed, 0, ERROR_ACCESS_DENIED};
  }
  const uint64_t size = static_cast<uint64_t>(standard.EndOfFile.QuadPart);
  if (!OpenedByOwnName(file.Get(), path, expected)) {
    return {NameDeleteStatus::kLink, size, ERROR_CANT_ACCESS_FILE};
  }
  // The callback runs after all checks, with the handle still open; when it returns false, its
  // last error becomes the reported one.
  if (before_delete && !(*before_delete)())
    return {NameDeleteStatus::kFailed, size, GetLastError()};
  if (!MarkForDeletion(file.Get())) return {NameDeleteStatus::kFailed, size, GetLastError()};
  return {NameDeleteStatus::kDeleted, size, ERROR_SUCCESS};
}

}  // namespace

NameDeleteOutcome DeleteFileName(const CString& path, bool folder, const std::wstring& expected) {
  return DeleteName(path, folder, expected, nullptr);
}

NameDeleteOutcome DeleteFileNameAfter(const CString& path,
                                      const std::function<bool()>& before_delete) {
  return DeleteName(path, false, {}, &before_delete);
}
