/*
 * Wraps a Win32 handle for opening existing files and reading them. INVALID_HANDLE_VALUE marks the
 * closed state, in which reads, length and position give 0.
 */
#include "framework/cfile.h"

namespace {

DWORD ShareMode(UINT flags) {
  // The share flags are one value, not separate bits: shareDenyRead (0x30) contains the bits of
  // 0x10 and 0x20, so the field is compared whole.
  switch (flags & 0x70) {
    case CFile::shareDenyWrite:
      return FILE_SHARE_READ;
    case CFile::shareDenyRead:
      return FILE_SHARE_WRITE;
    case CFile::shareDenyNone:
      return FILE_SHARE_READ | FILE_SHARE_WRITE;
    default:
      return 0;
  }
}

DWORD Access(UINT flags) {
  switch (flags & 0x3) {
    case CFile::modeWrite:
      return GENERIC_WRITE;
    case CFile::modeReadWrite:
      return GENERIC_READ | GENERIC_WRITE;
    default:
      return GENERIC_READ;
  }
}

}  // namespace

CFile::~CFile() { Close(); }

bool CFile::Open(const wchar_t* path, UINT flags, CFileException* error) {
  // An earlier file is released first, even if the new open then fails.
  Close();
  file_ = CreateFileW(path, Access(flags), ShareMode(flags), nullptr, OPEN_EXISTING,
                      FILE_ATTRIBUTE_NORMAL, nullptr);
  if (IsOpen()) return true;
  if (error) error->m_lOsError = GetLastError();
  return false;
}

void CFile::Close() {
  if (IsOpen()) CloseHandle(file_);
  // Makes a second Close, such as the destructor's, do nothing.
  file_ = INVALID_HANDLE_VALUE;
}

UINT CFile::Read(void* buffer, UINT count) {
  DWORD read = 0;
  if (!IsOpen() || !ReadFile(file_, buffer, count, &read, nullptr)) return 0;
  return read;
}

uint64_t CFile::GetLength() const {
  LARGE_INTEGER size{};
  return IsOpen() && GetFileSizeEx(file_, &size) ? static_cast<uint64_t>(size.QuadPart) : 0;
}

uint64_t CFile::GetPosition() const {
  // Moving by zero reports the position without changing it.
  LARGE_INTEGER zero{}, position{};
  if (!IsOpen() || !SetFilePointerEx(file_, zero, &position, FILE_CURRENT)) return 0;
  return static_cast<uint64_t>(position.QuadPart);
}
