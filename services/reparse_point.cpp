/*
 * Tells links from reparse points that hold their own data, by the attributes and the tag. The tag
 * is read first, then decides whether a name is opened as itself or through its reparse point.
 */
#include "services/reparse_point.h"

#include "framework/scoped_handle.h"

namespace {

// INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a failed query would pass
// as a reparse point.
bool IsReparsePoint(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

}  // namespace

bool IsLinkReparsePoint(DWORD attributes, DWORD reparse_tag) {
  if (!IsReparsePoint(attributes)) return false;
  return reparse_tag == 0 || reparse_tag == IO_REPARSE_TAG_SYMLINK ||
         reparse_tag == IO_REPARSE_TAG_MOUNT_POINT;
}

DWORD ReadReparseTag(const CString& path, DWORD attributes) {
  if (!IsReparsePoint(attributes)) return 0;
  // Without FILE_FLAG_BACKUP_SEMANTICS CreateFileW opens no folder; without
  // FILE_FLAG_OPEN_REPARSE_POINT it would open the target.
  ScopedHandle name(CreateFileW(
      path, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  FILE_ATTRIBUTE_TAG_INFO tag = {};
  if (!name.IsValid() ||
      !GetFileInformationByHandleEx(name.Get(), FileAttributeTagInfo, &tag, sizeof(tag))) {
    return 0;
  }
  // The handle's own attributes decide, since the name may have been replaced after the caller
  // read `attributes`.
  return (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ? tag.ReparseTag : 0;
}

DWORD DataOpenFlags(DWORD attributes, DWORD reparse_tag) {
  const bool data_of_its_own =
      IsReparsePoint(attributes) && !IsLinkReparsePoint(attributes, reparse_tag);
  return data_of_its_own ? 0 : FILE_FLAG_OPEN_REPARSE_POINT;
}
