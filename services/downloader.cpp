/*
 * Fetches one address on a worker thread that writes only to a shared Transfer block, not to the
 * owner's fields. Start copies the address and limits into the block and launches ThreadMain, Run
 * fills the block, and Wait moves the results back. Both sides hold a reference to the block, so a
 * transfer that outlasts the wait can finish without its owner.
 */
#include "services/downloader.h"

#include <algorithm>
#include <climits>

#include "framework/internet_session.h"

namespace {

constexpr DWORD kChunkBytes = 65536;
// What Wait allows beyond the time limit for the thread to notice it.
constexpr DWORD kGraceMs = 2000;

// Binary, always from the server, leaving no trace in the URL cache or the
// cookie store.
constexpr DWORD kOpenFlags = INTERNET_FLAG_TRANSFER_BINARY | INTERNET_FLAG_RELOAD |
                             INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_COOKIES |
                             INTERNET_FLAG_NO_UI;

CString WideAddress(const char* address) {
  if (!address || !*address) return CString();
  int length = MultiByteToWideChar(CP_UTF8, 0, address, -1, nullptr, 0);
  if (length <= 1) return CString();
  std::wstring text(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, address, -1, text.data(), length);
  text.resize(static_cast<size_t>(length - 1));
  return CString(std::move(text));
}

}  // namespace

struct CDownloader::Transfer {
  CString url;
  size_t maxBytes;
  DWORD timeLimitMs;
  // Atomic because IsRunning reads it while the thread still runs; the plain result fields are
  // read only after the thread's handle is signaled.
  std::atomic<bool> running{true};
  // The transfer thread's own reference, which it takes over when it starts.
  std::shared_ptr<Transfer> self;
  std::vector<char> data;
  bool complete = false;
  DWORD status = 0;

  bool Append(const char* bytes, DWORD count) {
    size_t held = data.empty() ? 0 : data.size() - 1;
    // Subtracting cannot wrap, since held never exceeds maxBytes: with a limit of 10 and 8 held, a
    // count of 3 is over the 2 left and is refused.
    if (count > maxBytes - held) return false;
    if (!data.empty()) data.pop_back();
    data.insert(data.end(), bytes, bytes + count);
    data.push_back('\0');
    return true;
  }
  size_t Size() const { return data.empty() ? 0 : data.size() - 1; }
};

CDownloader::~CDownloader() { Wait(); }

HANDLE CDownloader::Start(const char* address) {
  Wait();
  url = WideAddress(address);
  data.clear();
  size = 0;
  complete = false;
  status = 0;
  transfer = std::make_shared<Transfer>();
  transfer->url = url;
  transfer->maxBytes = maxBytes;
  transfer->timeLimitMs = timeLimitMs;
  // This cycle keeps the block alive until the thread takes the reference over, even if Wait gives
  // up before the thread has run.
  transfer->self = transfer;
  thread.Reset(CreateThread(nullptr, 0, &CDownloader::ThreadMain, transfer.get(), 0, nullptr));
  if (!thread.IsValid()) {
    // No thread will take the reference, so the cycle is broken here or the block would leak.
    transfer->self.reset();
    transfer.reset();
  }
  return thread.Get();
}

void CDownloader::Wait() {
  if (!thread.IsValid()) return;
  bool ended = WaitForSingleObject(thread.Get(), timeLimitMs + kGraceMs) == WAIT_OBJECT_0;
  thread.Reset();
  // After a timeout the thread may still be writing to the block, so it is not read and the empty
  // results set by Start stand.
  if (ended) {
    data = std::move(transfer->data);
    size = static_cast<int>(data.empty() ? 0 : data.size() - 1);
    complete = transfer->complete;
    status = transfer->status;
  }
  transfer.reset();
}

bool CDownloader::IsRunning() const { return transfer && transfer->running; }

void CDownloader::SetLimits(size_t max_bytes, DWORD time_limit_ms) {
  // The cap keeps the later cast of the size to int lossless.
  maxBytes = std::min<size_t>(max_bytes, INT_MAX);
  timeLimitMs = time_limit_ms;
}

DWORD WINAPI CDownloader::ThreadMain(void* parameter) {
  std::shared_ptr<Transfer> transfer = std::move(static_cast<Transfer*>(parameter)->self);
  Run(*transfer);
  transfer->running = false;
  return 0;
}

void CDownloader::Run(Transfer& transfer) {
  ULONGLONG deadline = GetTickCount64() + transfer.timeLimitMs;
  CInternetSession session;
  if (!session.IsOpen()) return;
  session.SetTimeouts(transfer.timeLimitMs);
  CInternetException error;
  std::unique_ptr<CHttpFile> file =
      session.OpenURL(transfer.url, 1, kOpenFlags, nullptr, 0, &error);
  if (!file || !file->QueryStatusCode(&transfer.status, &error)) return;
  file->SetReceiveTimeout(transfer.timeLimitMs);
  bool ended = false;
  std::vector<char> chunk;
  while (GetTickCount64() <= deadline) {
    DWORD available = 0;
    if (!file->GetLength(&available, &error)) break;
    if (available == 0) {
      ended = true;
      break;
    }
    chunk.resize(std::min(available, kChunkBytes));
    DWORD read = 0;
    if (!file->Read(chunk.data(), static_cast<DWORD>(chunk.size()), &read, &error) || read == 0 ||
        !transfer.Append(chunk.data(), read)) {
      break;
    }
  }
  uint64_t announced = 0;
  // An announced length must match what was kept: 900 bytes of an announced 1000 are not whole,
  // while with no announced length reaching the end is enough.
  bool whole = !file->QueryContentLength(&announced) || announced == transfer.Size();
  transfer.complete = ended && whole && GetTickCount64() <= deadline && transfer.status >= 200 &&
                      transfer.status <= 299;
}
