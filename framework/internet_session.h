#pragma once

#include <windows.h>
#include <wininet.h>

#include <cstdint>
#include <memory>

// The framework's Internet classes over WinInet. Failures come back as
// results; the error of the failed call is described by a CInternetException.

class CInternetException {
 public:
  CInternetException() = default;
  explicit CInternetException(DWORD error) : m_dwError(error) {}

  DWORD m_dwError = 0;
};

// Owns one WinInet handle.
class ScopedInternetHandle {
 public:
  ScopedInternetHandle() = default;
  explicit ScopedInternetHandle(HINTERNET handle) : handle_(handle) {}
  ScopedInternetHandle(const ScopedInternetHandle&) = delete;
  ScopedInternetHandle& operator=(const ScopedInternetHandle&) = delete;
  ~ScopedInternetHandle() { Reset(); }

  HINTERNET Get() const { return handle_; }
  void Reset(HINTERNET handle = nullptr) {
    if (handle_) InternetCloseHandle(handle_);
    handle_ = handle;
  }

 private:
  HINTERNET handle_ = nullptr;
};

// The response of one request opened by CInternetSession::OpenURL.
class CHttpFile {
 public:
  explicit CHttpFile(HINTERNET request) : request_(request) {}

  // The HTTP status code; false when the response has none.
  bool QueryStatusCode(DWORD* status, CInternetException* error) const;
  // The announced body length; false when the response announces none.
  bool QueryContentLength(uint64_t* length) const;
  // The number of body bytes that can be read now; 0 at the end of the body.
  bool GetLength(DWORD* available, CInternetException* error) const;
  bool Read(void* buffer, DWORD count, DWORD* read, CInternetException* error);
  // Bounds each wait for more of the body.
  bool SetReceiveTimeout(DWORD milliseconds);
  void Close() { request_.Reset(); }

 private:
  ScopedInternetHandle request_;
};

class CInternetSession {
 public:
  CInternetSession(const wchar_t* agent = nullptr, DWORD context = 1,
                   DWORD access_type = INTERNET_OPEN_TYPE_PRECONFIG, const wchar_t* proxy = nullptr,
                   const wchar_t* bypass = nullptr, DWORD flags = 0);

  bool IsOpen() const { return session_.Get() != nullptr; }
  // Connect, send and receive time-outs of every request of the session.
  bool SetTimeouts(DWORD milliseconds);
  // Null when the address cannot be opened; the error tells why.
  std::unique_ptr<CHttpFile> OpenURL(const wchar_t* url, DWORD context, DWORD flags,
                                     const wchar_t* headers, DWORD headers_length,
                                     CInternetException* error);
  void Close() { session_.Reset(); }

 private:
  DWORD context_;
  ScopedInternetHandle session_;
};
