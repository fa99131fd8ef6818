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
  if (!GetFileSizeEx(file.Get(), &size) || size.QuadPart > INT_MAX) return false;
  bytes.resize(static_cast<size_t>(size.QuadPart));
  DWORD read = 0;
  if (!bytes.empty() &&
      !ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr)) {
    return false;
  }
  bytes.resize(read);
  return true;
}

}  // namespace

CString LoadTextFileUtf8(const wchar_t* relative_path) {
  CString path = GetProgramFolder() + relative_path;
  if (path.GetLength() >= MAX_PATH) return CString();
  std::vector<char> bytes;
  if (!ReadWholeFile(path, bytes) || bytes.empty()) return CString();
  int length =
      MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  if (length <= 0) return CString();
  std::wstring text(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(),
                      length);
  text.resize(wcsnlen(text.c_str(), text.size()));
  return CString(std::move(text));
}
