/*
 * Builds a small tree of files and folders on disk and lists what remains of it, so that a test
 * can compare names before and after. Path turns a relative name into a full one for both jobs,
 * and Collect does the listing by calling itself for each subfolder.
 */
#include "tests/services/file_tree.h"

#include <windows.h>

#include <algorithm>

void FileTree::Make(std::initializer_list<const wchar_t*> names) {
  for (std::wstring name : names) {
    // Makes the folder that ends at each backslash, outermost first: s1\s2\b.txt gives s1, then
    // s1\s2. A folder that is already there just makes the call fail, which is ignored.
    for (size_t slash = name.find(L'\\'); slash != std::wstring::npos;
         slash = name.find(L'\\', slash + 1)) {
      CreateDirectoryW(Path(name.substr(0, slash)), nullptr);
    }
    if (!name.ends_with(L'\\')) WriteFileBytes(Path(name).str(), std::string(kFileSize, 'f'));
  }
}

std::vector<std::wstring> FileTree::Left() const {
  std::vector<std::wstring> names;
  Collect(L"", &names);
  std::sort(names.begin(), names.end());
  return names;
}

CString FileTree::Path(const std::wstring& name) const {
  return name.empty() ? CString(root_.path()) : CString(root_.Child(name));
}

void FileTree::Collect(const std::wstring& relative, std::vector<std::wstring>* names) const {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(Path(relative + L"*").str().c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    bool folder = found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
    names->push_back(relative + name + (folder ? L"\\" : L""));
    bool link = found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT;
    // A link is listed but not entered, so files outside the tree do not appear and a link back up
    // cannot cause an endless walk.
    if (folder && !link) Collect(relative + name + L"\\", names);
  } while (FindNextFileW(search, &found));
  FindClose(search);
}
