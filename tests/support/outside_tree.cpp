/*
 * Makes a small set of files and folders and later compares it with what was made. The constructor
 * and Intact rely on the same names and byte constants, so an item added to one must be added to
 * the other.
 */
#include "tests/support/outside_tree.h"

#include <windows.h>

#include <vector>

namespace {

constexpr char kFileBytes[] = "outside, never to be touched";
constexpr char kReadOnlyBytes[] = "outside and read-only";
constexpr char kKeptBytes[] = "kept in a folder outside";

DWORD Attributes(const std::wstring& path) { return GetFileAttributesW(path.c_str()); }

}  // namespace

OutsideTree::OutsideTree() {
  WriteFileBytes(file(), kFileBytes);
  WriteFileBytes(read_only(), kReadOnlyBytes);
  // Set after the bytes are written, since a read-only file cannot be opened for writing.
  SetFileAttributesW(read_only().c_str(), FILE_ATTRIBUTE_READONLY);
  CreateDirectoryW(full().c_str(), nullptr);
  WriteFileBytes(full() + L"\\kept.txt", kKeptBytes);
  CreateDirectoryW(empty().c_str(), nullptr);
}

bool OutsideTree::Intact() const {
  using Names = std::vector<std::wstring>;
  // Whole lists are compared, so an extra name fails like a missing one. INVALID_FILE_ATTRIBUTES
  // has all bits set and would pass for read-only, which is why it is ruled out separately.
  return NamesIn(root_.path()) == Names{L"empty", L"full", L"outside.txt", L"read-only.txt"} &&
         NamesIn(full()) == Names{L"kept.txt"} && NamesIn(empty()).empty() &&
         ReadFileBytes(file()) == kFileBytes && !(Attributes(file()) & FILE_ATTRIBUTE_READONLY) &&
         ReadFileBytes(read_only()) == kReadOnlyBytes &&
         Attributes(read_only()) != INVALID_FILE_ATTRIBUTES &&
         (Attributes(read_only()) & FILE_ATTRIBUTE_READONLY) &&
         ReadFileBytes(full() + L"\\kept.txt") == kKeptBytes;
}
