#include "services/file_overwrite.h"

#include <windows.h>

#include "engine/progress_reporter.h"
#include "framework/scoped_handle.h"
#include "services/overwrite_pass.h"

namespace {

OverwriteOutcome Failed(OverwriteStatus status, uint64_t size, DWORD error) {
  return {status, size, error};
}

}  // namespace

OverwriteOutcome OverwriteFileInPlace(const CString& path, int pattern,
                                      CProgressReporter* reporter) {
  DWORD attributes = GetFileAttributesW(path);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    return Failed(OverwriteStatus::kNotOpened, 0, ERROR_CANT_ACCESS_FILE);
  }
  ScopedHandle file(CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file.IsValid()) return Failed(OverwriteStatus::kNotOpened, 0, GetLastError());
  LARGE_INTEGER length;
  if (!GetFileSizeEx(file.Get(), &length)) {
    return Failed(OverwriteStatus::kNotOpened, 0, GetLastError());
  }
  uint64_t size = static_cast<uint64_t>(length.QuadPart);
  std::vector<unsigned char> chunk =
      RepeatOverwriteChunk(MakeOverwriteChunk(pattern, OverwriteChunkSize(pattern, size)), size);
  ChunkWriter write = [&](uint32_t count, uint32_t* written) {
    DWORD done = 0;
    bool ok = WriteFile(file.Get(), chunk.data(), count, &done, nullptr);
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
  if (size > 0 && !FlushFileBuffers(file.Get())) {
    return Failed(OverwriteStatus::kWriteFailed, size, GetLastError());
  }
  return {OverwriteStatus::kDone, size, ERROR_SUCCESS};
}

uint64_t OverwriteFile(const CString& path, int pattern, CProgressReporter* reporter) {
  OverwriteOutcome outcome = OverwriteFileInPlace(path, pattern, reporter);
  if (outcome.status == OverwriteStatus::kDone) return outcome.size + 1;
  SetLastError(outcome.error);
  return 0;
}
