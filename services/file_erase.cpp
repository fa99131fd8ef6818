#include "services/file_erase.h"

#include "framework/scoped_handle.h"
#include "services/file_link.h"
#include "services/file_overwrite.h"
#include "services/file_readers.h"
#include "services/final_path.h"
#include "services/log.h"
#include "services/name_delete.h"
#include "services/reboot_delete.h"
#include "services/reparse_point.h"

namespace {

bool WrittenBefore(const CString& path, const SYSTEMTIME& time) {
  ScopedHandle file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  FILETIME written, given;
  return file.IsValid() && GetFileTime(file.Get(), nullptr, nullptr, &written) &&
         SystemTimeToFileTime(&time, &given) && CompareFileTime(&given, &written) > 0;
}

// A name the system would open through to another file is never scheduled:
// the deletion at restart could take that file. In a walk, the name must
// open, as no link, at its place.
uint64_t ScheduleAtRestart(const CString& path, const std::wstring& place) {
  ScopedHandle file(CreateFileW(
      path, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  const bool own = place.empty() ? !file.IsValid() || OpenedByOwnName(file.Get(), path)
                                 : file.IsValid() && !IsLinkHandle(file.Get(), path, place);
  if (!own) return 0;
  file.Reset();
  return DeleteFileAtReboot(path) ? kEraseScheduled : 0;
}

// A name that leads elsewhere than a walk found it: another user may have
// swapped a folder on the way for a link.
void LogMovedPlace(const CString& path, const std::wstring& place) {
  if (!place.empty())
    Log(L"Left %s alone: it is a link, or no longer leads where the erase found it\n", path);
}

// The result of a deletion by name of a file of `size` bytes.
uint64_t AfterDelete(const NameDeleteOutcome& outcome, const CString& path,
                     const std::wstring& place, uint64_t size) {
  switch (outcome.status) {
    case NameDeleteStatus::kDeleted:
      return size + 1;
    case NameDeleteStatus::kLink:
      LogMovedPlace(path, place);
      return 0;
    case NameDeleteStatus::kNotOpened:
    case NameDeleteStatus::kFailed:
      break;
  }
  return IsMissingFileError(outcome.error) ? 0 : ScheduleAtRestart(path, place);
}

uint64_t EraseLink(const CString& path, const std::wstring& place, DWORD attributes) {
  const bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  return AfterDelete(DeleteFileName(path, folder, place), path, place, 0);
}

// Read-only, hidden and system files are made plain to be written and
// deleted, through a handle of their own name: never the attributes of what a
// link points to. False when the name is such a link.
bool MakePlain(const CString& path, const std::wstring& place, DWORD* attributes) {
  ScopedHandle file(CreateFileW(path, FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file.IsValid()) return true;  // the erase's own open tells what is wrong
  if (!OpenedByOwnName(file.Get(), path, place)) return false;
  FILE_BASIC_INFO basic = {};
  basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  if (SetFileInformationByHandle(file.Get(), FileBasicInfo, &basic, sizeof(basic))) {
    // A reparse point stays one.
    *attributes = *attributes == INVALID_FILE_ATTRIBUTES
                      ? FILE_ATTRIBUTE_NORMAL
                      : FILE_ATTRIBUTE_NORMAL | (*attributes & FILE_ATTRIBUTE_REPARSE_POINT);
  }
  return true;
}

// The erase of a file whose attributes and reparse tag were just read;
// `place` is its place in a walk, or empty.
uint64_t EraseWithAttributes(const CString& path, const std::wstring& place, DWORD attributes,
                             DWORD reparse_tag, bool overwrite, int pattern,
                             CProgressReporter* reporter) {
  if (IsLinkReparsePoint(attributes, reparse_tag)) return EraseLink(path, place, attributes);
  constexpr DWORD kGuarded =
      FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  if ((attributes == INVALID_FILE_ATTRIBUTES || (attributes & kGuarded)) &&
      !MakePlain(path, place, &attributes)) {
    LogMovedPlace(path, place);
    return 0;
  }
  if (!overwrite) {
    NameDeleteOutcome outcome = DeleteFileName(path, false, place);
    return AfterDelete(outcome, path, place, outcome.size);
  }
  bool deleted = false;
  OverwriteOutcome outcome =
      OverwriteAndDeleteFile(path, attributes, reparse_tag, pattern, reporter, &deleted, place);
  switch (outcome.status) {
    case OverwriteStatus::kDone:
    case OverwriteStatus::kOtherNames:  // deleted by this name only
      if (deleted) return outcome.size + 1;
      return AfterDelete(DeleteFileName(path, false, place), path, place, outcome.size);
    case OverwriteStatus::kNotOpened:
      return IsMissingFileError(outcome.error) ? 0 : ScheduleAtRestart(path, place);
    case OverwriteStatus::kLink:
      LogMovedPlace(path, place);
      break;
    case OverwriteStatus::kCancelled:
    case OverwriteStatus::kWriteFailed:
      break;
  }
  return 0;
}

}  // namespace

uint64_t EraseFile(const CString& path, bool overwrite, int pattern, const SYSTEMTIME* time_filter,
                   CProgressReporter* reporter) {
  if (time_filter && WrittenBefore(path, *time_filter)) return 0;
  DWORD attributes = GetFileAttributesW(path);
  if (attributes == INVALID_FILE_ATTRIBUTES && IsMissingFileError(GetLastError())) return 0;
  return EraseWithAttributes(path, {}, attributes, ReadReparseTag(path, attributes), overwrite,
                             pattern, reporter);
}

uint64_t EraseListedFile(const ListedFile& file, bool overwrite, int pattern,
                         const SYSTEMTIME* time_filter, CProgressReporter* reporter) {
  if (time_filter && WrittenBefore(file.path, *time_filter)) return 0;
  return EraseWithAttributes(file.path, file.place, file.attributes, file.reparse_tag, overwrite,
                             pattern, reporter);
}
