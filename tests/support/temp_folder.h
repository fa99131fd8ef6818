#pragma once

#include <string>
#include <vector>

// A fresh folder below the temporary folder, removed with its contents at
// the end of the test.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::wstring& path() const { return path_; }
  // path() + "\" + name
  std::wstring Child(const std::wstring& name) const { return path_ + L"\\" + name; }

 private:
  std::wstring path_;
};

// A folder the test makes at a path of its choosing, removed with its
// contents at the end of the test, also when the test fails. A folder that
// was there already is not the test's: it stays.
class MadeFolder {
 public:
  explicit MadeFolder(std::wstring path);
  ~MadeFolder();
  MadeFolder(const MadeFolder&) = delete;
  MadeFolder& operator=(const MadeFolder&) = delete;

  // False when the folder could not be made, or was there already.
  bool made() const { return made_; }
  const std::wstring& path() const { return path_; }

 private:
  std::wstring path_;
  bool made_;
};

// Writes bytes to a file, replacing it; false on failure.
bool WriteFileBytes(const std::wstring& path, const std::string& bytes);

// The whole file, or empty when it cannot be read.
std::string ReadFileBytes(const std::wstring& path);

// The names in a folder, without "." and "..", in ordinal order; none when it
// cannot be listed.
std::vector<std::wstring> NamesIn(const std::wstring& folder);

// Removes a file or a folder tree; a missing one is fine.
void RemoveTree(const std::wstring& path);
