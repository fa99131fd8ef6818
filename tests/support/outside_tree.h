#pragma once

#include <string>

#include "tests/support/temp_folder.h"

// Files and folders outside every folder an erase is given, for links to
// point at: a file, a read-only file, a folder holding a file and an empty
// folder.
class OutsideTree {
 public:
  OutsideTree();

  std::wstring file() const { return root_.Child(L"outside.txt"); }
  std::wstring read_only() const { return root_.Child(L"read-only.txt"); }
  std::wstring full() const { return root_.Child(L"full"); }
  std::wstring empty() const { return root_.Child(L"empty"); }

  // Every name, byte and attribute is still as made.
  bool Intact() const;

 private:
  TempFolder root_;
};
