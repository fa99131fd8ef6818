/*
 * Provides folders that go away with the object that holds them, and helpers that write, read,
 * list and delete files. Both folder classes clean up through RemoveTree, which lists a folder
 * with NamesIn and calls itself on each name.
 */
#include "tests/support/temp_folder.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <utility>

#include "framework/scoped_handle.h"

// The process id separates test programs running at once, and the counter separates folders within
// one process: the second folder of process 1234 is qe-test-1234-2. Process ids recur, so
// leftovers under the same name are removed first.
TempFolder::TempFolder() {
  static std::atomic<int> counter{0};
  wchar_t temp[MAX_PATH] = L"";
  GetTempPathW(MAX_PATH, temp);
  path_ = std::wstring(temp) + L"qe-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
          std::to_wstring(++counter);
  RemoveTree(path_);
  CreateDirectoryW(path_.c_str(), nullptr);
}

TempFolder::~TempFolder() { RemoveTree(path_); }

MadeFolder::MadeFolder(std::wstring path)
    : path_(std::move(path)), made_(CreateDirectoryW(path_.c_str(), nullptr) != FALSE) {}

MadeFolder::~MadeFolder() {
  if (made_) RemoveTree(path_);
}

bool WriteFileBytes(const std::wstring& path, const std::string& bytes) {
  ScopedHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.IsValid()) return false;
  DWORD written = 0;
  // A short write counts as a failure too.
  return WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

std::string ReadFileBytes(const std::wstring& path) {
  ScopedHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr));
  if (!file.IsValid()) return {};
  std::string bytes;
  char buffer[65536];
  DWORD read = 0;
  // A successful read of zero bytes marks the end of the file.
  while (ReadFile(file.Get(), buffer, sizeof(buffer), &read, nullptr) && read > 0) {
    bytes.append(buffer, read);
  }
  return bytes;
}

std::vector<std::wstring> NamesIn(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(std::move(name));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  // The order of a directory search depends on the file system, so sorting keeps comparisons
  // stable.
  std::sort(names.begin(), names.end());
  return names;
}

void RemoveTree(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  // A read-only file refuses deletion, so its attributes are reset first. The ones read above
  // still decide how the entry is removed.
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  // A folder link is a reparse point and is not entered: the link goes, its target's contents
  // stay.
  bool descend =
      (attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
  if (descend) {
    // Contents go first because RemoveDirectoryW only removes an empty folder.
    for (const std::wstring& name : NamesIn(path)) RemoveTree(path + L"\\" + name);
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    RemoveDirectoryW(path.c_str());
  } else {
    DeleteFileW(path.c_str());
  }
}
