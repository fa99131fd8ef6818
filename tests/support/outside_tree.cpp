#include "tests/support/outside_tree.h"

#include <windows.h>

#include <vector>

namespace {

constexpr char kFileBytes[] = "outside, never to be touched";
constexpr char kKeptBytes[] = "kept in a folder outside";

}  // namespace

OutsideTree::OutsideTree() {
  WriteFileBytes(file(), kFileBytes);
  SetFileAttributesW(file().c_str(), FILE_ATTRIBUTE_READONLY);
  CreateDirectoryW(full().c_str(), nullptr);
  WriteFileBytes(full() + L"\\kept.txt", kKeptBytes);
  CreateDirectoryW(empty().c_str(), nullptr);
}

bool OutsideTree::Intact() const {
  using Names = std::vector<std::wstring>;
  const DWORD attributes = GetFileAttributesW(file().c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
         NamesIn(root_.path()) == Names{L"empty", L"full", L"outside.txt"} &&
         NamesIn(full()) == Names{L"kept.txt"} && NamesIn(empty()).empty() &&
         ReadFileBytes(file()) == kFileBytes && ReadFileBytes(full() + L"\\kept.txt") == kKeptBytes;
}
