#include "services/file_overwrite.h"

#include <windows.h>

#include <functional>

#include "engine/progress_reporter.h"
#include "framework/scoped_handle.h"
#include "services/final_path.h"
#include "services/name_delete.h"
#include "services/overwrite_pass.h"
#include "services/reparse_point.h"
#include "services/thread_buffer.h"

namespace {

OverwriteOutcome Failed(OverwriteStatus status, uint64_t size, DWORD error) {
  return {status, size, error};
}

ScopedHandle OpenForWrite(const CString& path, DWORD access, DWORD share, DWORD flags) {
  return ScopedHandle(CreateFileW(path, access, share, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL | flags, nullptr));
}

// The bytes a pass writes over and over. The 0xFF ones are made once, the
// random ones anew for each file into storage the thread keeps (or, where it
// can keep none, into `own`): a buffer of its own for each file costs the
// heap a commit and a release every time.
const std::vector<unsigned char>& PassBuffer(int pattern, uint64_t size,
                                             std::vector<unsigned char>* own) {
  if (pattern != kPatternRandom) {
    static const std::vector<unsigned char> ones =
        MakeOverwriteChunk(kPatternOnes, kOverwriteWriteBytes);
    return ones;
  }
  std::vector<unsigned char>* buffer = ThreadByteBuffer();
  if (!buffer) buffer = own;
  RepeatOverwriteChunk(MakeOverwriteChunk(pattern, OverwriteChunkSize(pattern, size)), size,
                       buffer);
  return *buffer;
}

// Writes the pattern over the file's `size` bytes from its start and flushes
// them to the disk.
OverwriteOutcome WritePass(HANDLE file, int pattern, uint64_t size, CProgressReporter* reporter) {
  std::vector<unsigned char> own;
  const std::vector<unsigned char>& chunk = PassBuffer(pattern, size, &own);
  ChunkWriter write = [&](uint32_t count, uint32_t* written) {
    DWORD done = 0;
    bool ok = WriteFile(file, chunk.data(), count, &done, nullptr);
    if (ok && done == 0) SetLastError(ERROR_WRITE_FAULT);
    *written = done;
    return ok;
  };
  CancelPoll poll;
  if (reporter) poll = [reporter] { return reporter->IsCancelled(); };
  switch (RunOverwritePass(size, chunk.size(), write, poll)) {
    case OverwriteEnd::kCancelled:
      return Failed(OverwriteStatus::kCancelled, size, ERROR_CANCELLED);
    case OverwriteEnd::kWriteFailed:
      return Failed(OverwriteStatus::kWriteFailed, size, GetLastError());
    case OverwriteEnd::kDone:
      break;
  }
  if (size > 0 && !FlushFileBuffers(file)) {
    return Failed(OverwriteStatus::kWriteFailed, size, GetLastError());
  }
  return {OverwriteStatus::kDone, size, ERROR_SUCCESS};
}

// `attributes` and `reparse_tag` are the path's as just read. With `deleted`,
// the file is opened for deletion too where it may be, and marked to go after
// a complete pass, once `before_delete` (when given) agrees.
OverwriteOutcome Overwrite(const CString& path, const std::wstring& expected, DWORD attributes,
                           DWORD reparse_tag, int pattern, CProgressReporter* reporter,
                           bool* deleted, const std::function<bool()>* before_delete) {
  // What runs before the deletion may delete the file through another handle.
  const DWORD share = FILE_SHARE_READ | (before_delete ? FILE_SHARE_DELETE : 0);
  if (IsLinkReparsePoint(attributes, reparse_tag)) {
    return Failed(OverwriteStatus::kLink, 0, ERROR_CANT_ACCESS_FILE);
  }
  const DWORD flags = DataOpenFlags(attributes, reparse_tag);
  ScopedHandle file;
  if (deleted) {
    file = OpenForWrite(path, GENERIC_WRITE | DELETE, share, flags);
    DWORD error = GetLastError();
    bool refused = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION;
    if (!file.IsValid() && !refused) return Failed(OverwriteStatus::kNotOpened, 0, error);
    if (!file.IsValid()) deleted = nullptr;
  }
  if (!file.IsValid()) file = OpenForWrite(path, GENERIC_WRITE, share, flags);
  if (!file.IsValid()) return Failed(OverwriteStatus::kNotOpened, 0, GetLastError());
  // Size and names in one query that, unlike GetFileInformationByHandle,
  // does not ask the volume too.
  FILE_STANDARD_INFO standard;
  if (!GetFileInformationByHandleEx(file.Get(), FileStandardInfo, &standard, sizeof(standard))) {
    return Failed(OverwriteStatus::kNotOpened, 0, GetLastError());
  }
  uint64_t size = static_cast<uint64_t>(standard.EndOfFile.QuadPart);
  // A name that is a link the system opened through: nothing is written or
  // deleted through it.
  if (!OpenedByOwnName(file.Get(), path, expected)) {
    return Failed(OverwriteStatus::kLink, 0, ERROR_CANT_ACCESS_FILE);
  }
  // Overwriting a file with other names would destroy the data they hold.
  const bool other_names = standard.NumberOfLinks > 1;
  if (!other_names) {
    OverwriteOutcome written = WritePass(file.Get(), pattern, size, reporter);
    if (written.status != OverwriteStatus::kDone) return written;
  }
  const OverwriteStatus status =
      other_names ? OverwriteStatus::kOtherNames : OverwriteStatus::kDone;
  if (!deleted || (before_delete && !(*before_delete)())) return {status, size, ERROR_SUCCESS};
  *deleted = MarkForDeletion(file.Get());
  return {status, size, ERROR_SUCCESS};
}

}  // namespace

OverwriteOutcome OverwriteFileInPlace(const CString& path, int pattern,
                                      CProgressReporter* reporter) {
  const DWORD attributes = GetFileAttributesW(path);
  return Overwrite(path, {}, attributes, ReadReparseTag(path, attributes), pattern, reporter,
                   nullptr, nullptr);
}

OverwriteOutcome OverwriteAndDeleteFile(const CString& path, DWORD attributes, DWORD reparse_tag,
                                        int pattern, CProgressReporter* reporter, bool* deleted,
                                        const std::wstring& expected) {
  *deleted = false;
  return Overwrite(path, expected, attributes, reparse_tag, pattern, reporter, deleted, nullptr);
}

OverwriteOutcome OverwriteThenDeleteFile(const CString& path, int pattern,
                                         const std::function<bool()>& before_delete,
                                         bool* deleted) {
  *deleted = false;
  const DWORD attributes = GetFileAttributesW(path);
  return Overwrite(path, {}, attributes, ReadReparseTag(path, attributes), pattern, nullptr,
                   deleted, &before_delete);
}

uint64_t OverwriteFile(const CString& path, int pattern, CProgressReporter* reporter) {
  OverwriteOutcome outcome = OverwriteFileInPlace(path, pattern, reporter);
  if (outcome.status == OverwriteStatus::kDone) return outcome.size + 1;
  SetLastError(outcome.error);
  return 0;
}
