#pragma once

#include <string>

// A symbolic link to a folder, made on the Unix side as another program
// would make it (Wine shows it as a reparse point) and removed there again at
// the end of the test. Both paths are Win32 paths; the link's folder must
// exist.
class UnixFolderLink {
 public:
  UnixFolderLink(std::wstring link, const std::wstring& target);
  ~UnixFolderLink();
  UnixFolderLink(const UnixFolderLink&) = delete;
  UnixFolderLink& operator=(const UnixFolderLink&) = delete;

  // False when the link did not appear.
  bool made() const { return made_; }

 private:
  std::wstring link_;
  bool made_ = false;
};
