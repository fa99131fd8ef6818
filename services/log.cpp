/*
 * Appends time-stamped lines to a log file that several processes may share. WriteLogLine fills
 * the format and passes the text to AppendLogLine, which holds the named semaphore while the file
 * is opened, written and closed again.
 */
#include "services/log.h"

#include <cstdio>
#include <memory>

#include "services/log_format.h"

CZorvCriticalSection::CZorvCriticalSection(LPSECURITY_ATTRIBUTES attributes, const wchar_t* name,
                                           DWORD wait_ms)
    : semaphore_(OpenSemaphoreW(SEMAPHORE_ALL_ACCESS, FALSE, name)), wait_ms_(wait_ms) {
  // If another process creates the name between the two calls, CreateSemaphoreW opens that
  // semaphore and ignores the counts given here.
  if (!semaphore_) semaphore_ = CreateSemaphoreW(attributes, 1, 1, name);
}

CZorvCriticalSection::~CZorvCriticalSection() {
  if (semaphore_) CloseHandle(semaphore_);
}

bool CZorvCriticalSection::Lock() {
  return semaphore_ && WaitForSingleObject(semaphore_, wait_ms_) == WAIT_OBJECT_0;
}

bool CZorvCriticalSection::Unlock() {
  return semaphore_ && ReleaseSemaphore(semaphore_, 1, nullptr);
}

CZorvCriticalSection& GetLogLock() {
  static CZorvCriticalSection lock(nullptr, kLogLockName);
  return lock;
}

std::wstring FormatLogPrefix(const SYSTEMTIME& time) {
  wchar_t date[32] = L"";
  wchar_t clock[32] = L"";
  GetDateFormatW(LOCALE_SYSTEM_DEFAULT, 0, &time, L"dd.MM.yyyy", date, 32);
  GetTimeFormatW(LOCALE_SYSTEM_DEFAULT, 0, &time, L"HH:mm:ss", clock, 32);
  return FormatLogMessage(L"%s %s: ", {date, clock});
}

namespace {

struct FileCloser {
  void operator()(FILE* file) const { fclose(file); }
};

void AppendUnlocked(const wchar_t* file_name, const std::wstring& message) {
  // Text mode: every "\n" is stored as CR LF.
  std::unique_ptr<FILE, FileCloser> file(_wfopen(file_name, L"a"));
  if (!file) return;
  SYSTEMTIME now;
  GetLocalTime(&now);
  // No line break is added here, so the message must bring its own "\n".
  std::string line = ToLogBytes(FormatLogPrefix(now) + message);
  fwrite(line.data(), 1, line.size(), file.get());
}

// Logging never changes what the caller reads from GetLastError afterwards.
class LastErrorKeeper {
 public:
  LastErrorKeeper() : saved_(GetLastError()) {}
  ~LastErrorKeeper() { SetLastError(saved_); }

 private:
  DWORD saved_;
};

}  // namespace

void AppendLogLine(CZorvCriticalSection& lock, const wchar_t* file_name,
                   const std::wstring& message) {
  LastErrorKeeper keeper;
  bool locked = lock.Lock();
  AppendUnlocked(file_name, message);
  // Releasing after a wait that ran out would raise the count while another process still holds
  // the lock, letting two writers in.
  if (locked) lock.Unlock();
}

void WriteLogLine(const wchar_t* file_name, const wchar_t* format,
                  std::initializer_list<const wchar_t*> args) {
  // Needed besides the keeper in AppendLogLine, because formatting and the first GetLogLock call
  // run before that one exists and can change the last error.
  LastErrorKeeper keeper;
  AppendLogLine(GetLogLock(), file_name, FormatLogMessage(format, args));
}
