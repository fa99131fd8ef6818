#pragma once

#include <string>

// A symbolic link to a folder or a file, made on the Unix side as another
// program would make it (Wine shows a folder link as a reparse point, a file
// link as a plain file) and removed there again at the end of the test. Both
// paths are Win32 paths; the link's folder must exist.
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

using UnixLink = UnixFolderLink;

// Renames a file on the Unix side, where names that differ only in case are
// two names even when the system's own lookup would take one for the other.
// False when the new name did not take the old one's place.
bool RenameOnUnixSide(const std::wstring& from, const std::wstring& to);

// The name is in its folder: a link is found even when what it points to is
// gone.
bool NameExists(const std::wstring& path);
