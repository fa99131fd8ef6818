#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/cstring.h"
#include "framework/scoped_handle.h"

// Fetches one HTTP address into memory on a thread of its own. The body
// counts only when the transfer is complete: a 2xx answer, read to its end
// (the announced length, if any), within the size and time limits.
class CDownloader {
 public:
  static constexpr size_t kDefaultMaxBytes = 4 * 1024 * 1024;
  static constexpr DWORD kDefaultTimeLimitMs = 30000;

  CDownloader() = default;
  virtual ~CDownloader();
  CDownloader(const CDownloader&) = delete;
  CDownloader& operator=(const CDownloader&) = delete;

  // Starts the transfer thread; its handle, or null when it cannot start.
  HANDLE Start(const char* address);
  // Blocks until the transfer has ended or its time has run out. A transfer
  // that outlives its time is left to end on its own and counts as failed,
  // with nothing received.
  void Wait();

  void SetLimits(size_t max_bytes, DWORD time_limit_ms);

  // Read these only after Wait. The data is followed by one zero byte that
  // the size does not count; null when nothing arrived.
  const char* GetData() const { return data.empty() ? nullptr : data.data(); }
  int GetSize() const { return size; }
  bool IsComplete() const { return complete; }
  DWORD GetStatus() const { return status; }
  bool IsRunning() const;

 private:
  struct Transfer;

  static DWORD WINAPI ThreadMain(void* parameter);
  static void Run(Transfer& transfer);

  CString url;
  std::vector<char> data;
  int size = 0;
  ScopedHandle thread;
  bool complete = false;
  DWORD status = 0;
  size_t maxBytes = kDefaultMaxBytes;
  DWORD timeLimitMs = kDefaultTimeLimitMs;
  // Shared with the transfer thread, which holds it until it ends.
  std::shared_ptr<Transfer> transfer;
};
