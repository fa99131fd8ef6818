#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "services/reg_key_security.h"

// Folders and files that only the current user can open: their access list
// names that user alone (under Wine: the Unix modes 0700 and 0600).

// Makes a new folder; false when it cannot, or when the name is taken.
bool CreateUserOnlyFolder(const std::wstring& path);

// Writes the file whole: through a new file beside it, moved over it only
// once every byte is written.
bool WriteUserOnlyFile(const std::wstring& path, std::string_view bytes);

// What the two are made with: a descriptor whose access list gives the
// current user `access` and no one else anything, and keeps out what the
// parent folder passes on. (Wine keeps no list: it maps it to the Unix mode
// and reads back one made from that mode, so only here is the list seen.)
class UserOnlyDescriptor {
 public:
  UserOnlyDescriptor(DWORD access, DWORD inheritance);
  UserOnlyDescriptor(const UserOnlyDescriptor&) = delete;
  UserOnlyDescriptor& operator=(const UserOnlyDescriptor&) = delete;

  // Null when the descriptor could not be made: nothing is created then.
  SECURITY_ATTRIBUTES* attributes() { return valid_ ? &attributes_ : nullptr; }

 private:
  HeapSid user_;
  HeapAcl dacl_;
  SECURITY_DESCRIPTOR descriptor_ = {};
  SECURITY_ATTRIBUTES attributes_ = {};
  bool valid_ = false;
};

inline constexpr DWORD kUserOnlyFolderAccess = FILE_ALL_ACCESS;
inline constexpr DWORD kUserOnlyFolderInheritance = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;
inline constexpr DWORD kUserOnlyFileAccess = FILE_GENERIC_READ | FILE_GENERIC_WRITE | DELETE;
