#include "services/file_erase.h"

#include "framework/scoped_handle.h"
#include "services/file_overwrite.h"
#include "services/file_readers.h"
#include "services/reboot_delete.h"

namespace {

bool WrittenBefore(const CString& path, const SYSTEMTIME& time) {
  ScopedHandle file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  FILETIME written, given;
  return file.IsValid() && GetFileTime(file.Get(), nullptr, nullptr, &written) &&
         SystemTimeToFileTime(&time, &given) && CompareFileTime(&given, &written) > 0;
}

uint64_t ScheduleAtRestart(const CString& path) {
  return DeleteFileAtReboot(path) ? kEraseScheduled : 0;
}

// The result of a deletion that was just tried.
uint64_t AfterDelete(bool deleted, const CString& path, uint64_t size) {
  if (deleted) return size + 1;
  if (IsMissingFileError(GetLastError())) return 0;
  return ScheduleAtRestart(path);
}

uint64_t EraseLink(const CString& path, DWORD attributes) {
  bool deleted =
      (attributes & FILE_ATTRIBUTE_DIRECTORY) ? RemoveDirectoryW(path) : DeleteFileW(path);
  return AfterDelete(deleted, path, 0);
}

// The erase of a file whose attributes were just read.
uint64_t EraseWithAttributes(const CString& path, DWORD attributes, bool overwrite, int pattern,
                             CProgressReporter* reporter) {
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    return EraseLink(path, attributes);
  }
  // Read-only, hidden and system files must be made plain to be written and
  // deleted; the others need no call.
  constexpr DWORD kGuarded =
      FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & kGuarded)) {
    SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
    attributes = GetFileAttributesW(path);
  }
  uint64_t size = 0;
  if (overwrite) {
    bool deleted = false;
    OverwriteOutcome outcome =
        OverwriteAndDeleteFile(path, attributes, pattern, reporter, &deleted);
    switch (outcome.status) {
      case OverwriteStatus::kDone:
        if (deleted) return outcome.size + 1;
        size = outcome.size;
        break;
      case OverwriteStatus::kOtherNames:  // deleted by this name only
        size = outcome.size;
        break;
      case OverwriteStatus::kNotOpened:
        return IsMissingFileError(outcome.error) ? 0 : ScheduleAtRestart(path);
      case OverwriteStatus::kCancelled:
      case OverwriteStatus::kWriteFailed:
        return 0;
    }
  } else {
    GetFileSizeByPath(path, &size);  // an unreadable file counts as empty
  }
  return AfterDelete(DeleteFileW(path), path, size);
}

}  // namespace

uint64_t EraseFile(const CString& path, bool overwrite, int pattern, const SYSTEMTIME* time_filter,
                   CProgressReporter* reporter) {
  if (time_filter && WrittenBefore(path, *time_filter)) return 0;
  DWORD attributes = GetFileAttributesW(path);
  if (attributes == INVALID_FILE_ATTRIBUTES && IsMissingFileError(GetLastError())) return 0;
  return EraseWithAttributes(path, attributes, overwrite, pattern, reporter);
}

uint64_t EraseListedFile(const ListedFile& file, bool overwrite, int pattern,
                         const SYSTEMTIME* time_filter, CProgressReporter* reporter) {
  if (time_filter && WrittenBefore(file.path, *time_filter)) return 0;
  return EraseWithAttributes(file.path, file.attributes, overwrite, pattern, reporter);
}
