#include "services/file_link.h"

#include "framework/scoped_handle.h"
#include "services/final_path.h"
#include "services/reparse_point.h"

bool IsLinkHandle(HANDLE file, const CString& path) {
  FILE_ATTRIBUTE_TAG_INFO tag = {};
  if (GetFileInformationByHandleEx(file, FileAttributeTagInfo, &tag, sizeof(tag)) &&
      IsLinkReparsePoint(tag.FileAttributes, tag.ReparseTag)) {
    return true;
  }
  return !OpenedByOwnName(file, path);
}

bool IsFileLink(const CString& path) {
  ScopedHandle file(CreateFileW(path, FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  return file.IsValid() && IsLinkHandle(file.Get(), path);
}
