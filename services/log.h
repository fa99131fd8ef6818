#pragma once

#include <windows.h>

#include <initializer_list>
#include <string>

#include "framework/cstring.h"

// The lock that serialises log writes of every running copy: a named
// semaphore of count 1.
class CZorvCriticalSection {
 public:
  // A copy that died while holding the semaphore never releases it, so the
  // wait is bounded; after it the line is written without the lock.
  static constexpr DWORD kDefaultWaitMs = 3000;

  CZorvCriticalSection(LPSECURITY_ATTRIBUTES attributes, const wchar_t* name,
                       DWORD wait_ms = kDefaultWaitMs);
  ~CZorvCriticalSection();
  CZorvCriticalSection(const CZorvCriticalSection&) = delete;
  CZorvCriticalSection& operator=(const CZorvCriticalSection&) = delete;

  // False at once without a semaphore, or when the wait ran out.
  bool Lock();
  bool Unlock();

 private:
  HANDLE semaphore_;
  DWORD wait_ms_;
};

inline constexpr wchar_t kLogLockName[] = L"Global\\CZorvCriticalSection_ZorvTrace";
inline constexpr wchar_t kLogFileName[] = L"QTNEraser.log";

// The process-wide lock on kLogLockName, made on first use.
CZorvCriticalSection& GetLogLock();

// "dd.MM.yyyy HH:mm:ss: " for the given local time.
std::wstring FormatLogPrefix(const SYSTEMTIME& time);

// Appends the prefix and the message under the lock; keeps the caller's
// last-error value. A file that cannot be opened loses the line silently.
void AppendLogLine(CZorvCriticalSection& lock, const wchar_t* file_name,
                   const std::wstring& message);

void WriteLogLine(const wchar_t* file_name, const wchar_t* format,
                  std::initializer_list<const wchar_t*> args);

// Appends one time-stamped line to the log. Only "%s" (a wide string) and
// "%%" are understood in the format; a finished message is passed as the
// argument of "%s", never as the format.
template <typename... Args>
void Log(const wchar_t* format, const Args&... args) {
  WriteLogLine(kLogFileName, format, {static_cast<const wchar_t*>(args)...});
}
