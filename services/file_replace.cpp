#include "services/file_replace.h"

#include <windows.h>

#include <algorithm>

#include "framework/scoped_handle.h"

namespace {

bool WriteAndFlush(const wchar_t* path, std::string_view bytes) {
  ScopedHandle file(CreateFileW(path, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.IsValid()) return false;
  while (!bytes.empty()) {
    DWORD written = 0;
    DWORD length = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 20));
    if (!WriteFile(file.Get(), bytes.data(), length, &written, nullptr) || written == 0) {
      return false;
    }
    bytes.remove_prefix(written);
  }
  return FlushFileBuffers(file.Get()) != 0;
}

}  // namespace

bool ReplaceFileContents(const CString& path, std::string_view bytes) {
  int slash = path.ReverseFind(L'\\');
  CString folder = slash < 0 ? CString(L".") : path.Left(slash + 1);
  wchar_t temp[MAX_PATH];
  if (!GetTempFileNameW(folder, L"qe", 0, temp)) return false;
  if (WriteAndFlush(temp, bytes) &&
      MoveFileExW(temp, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  DeleteFileW(temp);
  return false;
}
