#pragma once

#include <windows.h>

#include <cstdint>

// Why a file operation failed: the system's error code.
class CFileException {
 public:
  DWORD m_lOsError = 0;
};

// A file opened by path, read from its current position.
class CFile {
 public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
  };

  CFile() = default;
  virtual ~CFile();
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  // Opens an existing file; no share flag means exclusive access. On failure
  // the exception object (when given) receives the error.
  virtual bool Open(const wchar_t* path, UINT flags, CFileException* error = nullptr);
  virtual void Close();
  // The bytes read, fewer at the end; 0 on failure.
  virtual UINT Read(void* buffer, UINT count);
  uint64_t GetLength() const;
  uint64_t GetPosition() const;
  bool IsOpen() const { return file_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE file_ = INVALID_HANDLE_VALUE;
};
