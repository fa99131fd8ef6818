/*
 * Creates folders and files under a one-entry access list. Both functions build a
 * UserOnlyDescriptor and give up before creating anything if it is not valid. The descriptor
 * points at the list and the attributes point at the descriptor, so the object must outlive the
 * create call.
 */
#include "htmlview/user_only_files.h"

#include <windows.h>

#include "framework/scoped_handle.h"
#include "services/reg_key_security.h"

UserOnlyDescriptor::UserOnlyDescriptor(DWORD access, DWORD inheritance) {
  if (!GetCurrentUserSid(&user_)) return;
  // ACCESS_ALLOWED_ACE already counts the first DWORD of the SID, hence the subtraction: a 28-byte
  // SID gives 8 + 12 - 4 + 28 = 44 bytes.
  const DWORD size =
      sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + GetLengthSid(user_.get());
  dacl_.reset(static_cast<ACL*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, size)));
  valid_ = dacl_ && InitializeAcl(dacl_.get(), size, ACL_REVISION) &&
           AddAccessAllowedAceEx(dacl_.get(), ACL_REVISION, inheritance, access, user_.get()) &&
           InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) &&
           SetSecurityDescriptorDacl(&descriptor_, TRUE, dacl_.get(), FALSE) &&
           SetSecurityDescriptorControl(&descriptor_, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
  attributes_ = {sizeof(attributes_), &descriptor_, FALSE};
}

bool CreateUserOnlyFolder(const std::wstring& path) {
  UserOnlyDescriptor descriptor(kUserOnlyFolderAccess, kUserOnlyFolderInheritance);
  return descriptor.attributes() && CreateDirectoryW(path.c_str(), descriptor.attributes());
}

bool WriteUserOnlyFile(const std::wstring& path, std::string_view bytes) {
  UserOnlyDescriptor descriptor(kUserOnlyFileAccess, 0);
  if (!descriptor.attributes()) return false;
  const std::wstring partial = path + L".partial";
  // A new file, so that it gets the descriptor: never one left behind.
  DeleteFileW(partial.c_str());
  {
    ScopedHandle file(CreateFileW(partial.c_str(), GENERIC_WRITE, 0, descriptor.attributes(),
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    const bool whole =
        file.IsValid() &&
        WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
        written == bytes.size();
    // Also catches a size that does not fit a DWORD, since the count written is compared with the
    // full size. The handle, opened without sharing, must be closed before the delete.
    if (!whole) {
      file.Reset();
      DeleteFileW(partial.c_str());
      return false;
    }
  }
  // The block above has closed the file by now; an open handle without sharing would make the move
  // fail.
  if (MoveFileExW(partial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
  DeleteFileW(partial.c_str());
  return false;
}
