/*
 * Replaces a file by writing a new one beside it and moving that over the old name.
 * MakeWithFreeName picks names while its callback creates the entry and tells through the last
 * error whether to try another.
 */
#include "services/file_replace.h"

#include <windows.h>

#include <algorithm>

#include "framework/scoped_handle.h"

bool WriteAndFlush(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    DWORD length = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 20));
    if (!WriteFile(file, bytes.data(), length, &written, nullptr) || written == 0) {
      return false;
    }
    bytes.remove_prefix(written);
  }
  return FlushFileBuffers(file) != 0;
}

CString MakeWithFreeName(const CString& folder, const wchar_t* prefix,
                         const std::function<bool(const wchar_t* name)>& make) {
  // The names GetTempFileNameW numbers: four hex digits, never 0.
  constexpr UINT kNames = 0xFFFF;
  // Start is 0 to 0xFFFE, so the number passed below is 1 to 0xFFFF; given 0, GetTempFileNameW
  // would create a file itself.
  UINT start = (GetTickCount() ^ GetCurrentProcessId()) % kNames;
  for (UINT tried = 0; tried < kNames; ++tried) {
    wchar_t name[MAX_PATH];
    if (!GetTempFileNameW(folder, prefix, (start + tried) % kNames + 1, name)) return {};
    if (make(name)) return name;
    DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return {};
  }
  return {};
}

bool ReplaceFileContents(const CString& path, std::string_view bytes) {
  int slash = path.ReverseFind(L'\\');
  // Keeps the backslash: C:\a.txt gives C:\, whereas C: would mean the drive's current folder.
  CString folder = slash < 0 ? CString(L".") : path.Left(slash + 1);
  bool written = false;
  CString temp = MakeWithFreeName(folder, kReplacePrefix, [&](const wchar_t* name) {
    ScopedHandle file(
        CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsValid()) return false;
    written = WriteAndFlush(file.Get(), bytes);
    // True even after a failed write, since the file now exists and its name is needed to delete
    // it. The unshared handle closes here, before the move.
    return true;
  });
  if (temp.IsEmpty()) return false;
  if (written && MoveFileExW(temp, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  DeleteFileW(temp);
  return false;
}
