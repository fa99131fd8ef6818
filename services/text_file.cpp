/*
 * Finds paths relative to the running program's folder and loads UTF-8 text from there. A load
 * builds the full path, reads the bytes, converts them to UTF-16 and cuts the text at the first
 * NUL; a failure on the way ends in empty text.
 */
#include "services/text_file.h"

#include <windows.h>

#include <string>
#include <vector>

#include "framework/scoped_handle.h"

CString GetProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD length =
        GetModuleFileNameW(GetModuleHandleW(nullptr), path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return CString();
    // A truncated path gives a length equal to the buffer size, so only a smaller one is complete;
    // otherwise the buffer doubles, 260 to 520 and on.
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  return CString(path.substr(0, path.rfind(L'\\') + 1));
}

namespace {

bool ReadWholeFile(const CString& path, std::vector<char>& bytes) {
  ScopedHandle file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.IsValid()) return false;
  LARGE_INTEGER size;
  // The limit keeps the size within the DWORD of ReadFile and the int count of
  // MultiByteToWideChar.
  if (!GetFileSizeEx(file.Get(), &size) || size.QuadPart > INT_MAX) return false;
  bytes.resize(static_cast<size_t>(size.QuadPart));
  DWORD read = 0;
  if (!bytes.empty() &&
      !ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr)) {
    return false;
  }
  // Fewer bytes may arrive than the size promised, if the file shrank in between.
  bytes.resize(read);
  return true;
}

std::wstring DecodeUtf8(const std::vector<char>& bytes) {
  if (bytes.empty() || bytes.size() > INT_MAX) return std::wstring();
  int count = static_cast<int>(bytes.size());
  // The first call only measures; with flags 0, invalid bytes do not make the conversion fail.
  int length = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), count, nullptr, 0);
  if (length <= 0) return std::wstring();
  std::wstring text(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, bytes.data(), count, text.data(), length);
  return text;
}

CString ReadUtf8File(const wchar_t* path) {
  std::vector<char> bytes;
  if (!path || wcslen(path) >= MAX_PATH || !ReadWholeFile(path, bytes)) return CString();
  std::wstring text = DecodeUtf8(bytes);
  text.resize(wcsnlen(text.c_str(), text.size()));
  return CString(std::move(text));
}

}  // namespace

CString GetProgramPath(const wchar_t* path) {
  if (!path) return GetProgramFolder();
  // The first character is tested before the second, so an empty path is not read past its
  // terminator.
  bool absolute = (path[0] == L'\\' && path[1] == L'\\') || (path[0] && path[1] == L':');
  return absolute ? CString(path) : GetProgramFolder() + path;
}

CString LoadTextFileUtf8(const wchar_t* relative_path) {
  return ReadUtf8File(GetProgramFolder() + relative_path);
}
