/*
 * Reads a file's size or its whole content by path. ReadTextFile builds on ReadFileContents, which
 * keeps a missing file apart from other failures.
 */
#include "services/file_readers.h"

#include <windows.h>

#include "framework/scoped_handle.h"
#include "services/text_mode.h"

bool IsMissingFileError(unsigned long error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

bool GetFileSizeByPath(const CString& path, uint64_t* size) {
  // Sharing for reading only makes this open fail while another handle holds the file open for
  // writing.
  ScopedHandle file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  LARGE_INTEGER length;
  if (!file.IsValid() || !GetFileSizeEx(file.Get(), &length)) return false;
  *size = static_cast<uint64_t>(length.QuadPart);
  return true;
}

FileRead ReadFileContents(const CString& path, std::string* bytes) {
  ScopedHandle file(CreateFileW(path, GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.IsValid()) {
    return IsMissingFileError(GetLastError()) ? FileRead::kMissing : FileRead::kFailed;
  }
  // Cleared only once the file is open: a failed open leaves the caller's bytes alone, while a
  // failed read leaves the part read so far.
  bytes->clear();
  char buffer[65536];
  for (;;) {
    DWORD read = 0;
    if (!ReadFile(file.Get(), buffer, sizeof(buffer), &read, nullptr)) return FileRead::kFailed;
    if (read == 0) return FileRead::kRead;
    bytes->append(buffer, read);
  }
}

std::string ReadTextFile(const CString& path) {
  std::string bytes;
  // A read that breaks off midway gives empty text, not the part that was read.
  if (ReadFileContents(path, &bytes) != FileRead::kRead) return {};
  std::string text = TextFromDisk(bytes);
  text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
  return text;
}
