#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "framework/cstring.h"
#include "tests/support/temp_folder.h"

// A folder tree of the test's own. Names are relative to its root; a name
// ending in a backslash is a folder. Every file holds 10 bytes.
class FileTree {
 public:
  static constexpr size_t kFileSize = 10;

  // Makes the files and folders, and the folders they are in.
  void Make(std::initializer_list<const wchar_t*> names);
  // What is below the root, relative and sorted.
  std::vector<std::wstring> Left() const;
  CString Path(const std::wstring& name = L"") const;

 private:
  void Collect(const std::wstring& relative, std::vector<std::wstring>* names) const;

  TempFolder root_;
};
