/*
 * Walks the WinINet URL cache and files its entries by domain. The kind picks a search pattern, a
 * type test and a key function; the enumeration then writes one entry after another into the same
 * buffer, and each is handed to the domain map before the next call overwrites it. The end of the
 * walk and a failure look alike except for the thread's last error, so that has to be read before
 * another call can change it.
 */
#include <windows.h>
#include <wininet.h>

#include <memory>
#include <string>

#include "cleaners/browsers/domain_key.h"
#include "cleaners/browsers/dot_progress.h"
#include "cleaners/browsers/url_cache.h"
#include "services/log.h"

namespace {

constexpr DWORD kInitialBufferBytes = 65536;
constexpr DWORD kBufferSlack = 1024;
constexpr int kEntriesPerPoll = 100;

struct KindRules {
  // Wine matches a pattern exactly against its containers' prefixes and
  // Windows without regard to case; null (every container) serves the files,
  // whose type test leaves cookies and history out.
  const wchar_t* pattern;
  // Plain function pointers, so the lambdas in RulesOf must capture nothing.
  bool (*takes)(DWORD type);
  std::wstring (*key)(const std::wstring& url);
};

KindRules RulesOf(UrlCacheKind kind) {
  switch (kind) {
    case UrlCacheKind::History:
      return {L"Visited:", [](DWORD type) { return (type & URLHISTORY_CACHE_ENTRY) != 0; },
              &GetHistoryUrlDomain};
    case UrlCacheKind::Cookies:
      return {L"Cookie:", [](DWORD type) { return (type & COOKIE_CACHE_ENTRY) != 0; },
              &GetCookieUrlDomain};
    case UrlCacheKind::Files:
    // A value outside the enumeration is scanned as files.
    default:
      return {
          nullptr,
          [](DWORD type) { return (type & (COOKIE_CACHE_ENTRY | URLHISTORY_CACHE_ENTRY)) == 0; },
          &GetCacheUrlDomain};
  }
}

// One block for the entries of an enumeration, grown only when a call asks.
class EntryBuffer {
 public:
  EntryBuffer() { Resize(kInitialBufferBytes); }

  INTERNET_CACHE_ENTRY_INFOW* Entry() {
    return reinterpret_cast<INTERNET_CACHE_ENTRY_INFOW*>(block_.get());
  }
  // The length argument of the next call, with the structure size set.
  DWORD* Prepare() {
    // The previous call may have left its own length here, so the whole block is offered afresh
    // each time.
    length_ = size_;
    Entry()->dwStructSize = size_;
    return &length_;
  }
  // After a call that found the block too small: the length it asked for.
  DWORD* Grow() {
    // Asked for 70000 bytes, the block becomes 71024 while the length passed on stays 70000; the
    // slack is offered from the next Prepare on.
    DWORD needed = length_;
    Resize(needed + kBufferSlack);
    Entry()->dwStructSize = size_;
    length_ = needed;
    return &length_;
  }

 private:
  // The new block starts zeroed, and nothing of the old one is carried over.
  void Resize(DWORD size) {
    block_ = std::make_unique<unsigned char[]>(size);
    size_ = size;
  }

  std::unique_ptr<unsigned char[]> block_;
  DWORD size_ = 0;
  DWORD length_ = 0;
};

// Owns the search handle, so a scan that returns early, as on a cancel, still closes it. Next
// needs a First that succeeded, and First is for one use: a second would overwrite the open
// handle.
class CacheEnumeration {
 public:
  ~CacheEnumeration() {
    if (handle_) FindCloseUrlCache(handle_);
  }
  bool First(const wchar_t* pattern, EntryBuffer& buffer) {
    handle_ = FindFirstUrlCacheEntryW(pattern, buffer.Entry(), buffer.Prepare());
    while (!handle_ && GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
      handle_ = FindFirstUrlCacheEntryW(pattern, buffer.Entry(), buffer.Grow());
    }
    return handle_ != nullptr;
  }
  bool Next(EntryBuffer& buffer) {
    BOOL found = FindNextUrlCacheEntryW(handle_, buffer.Entry(), buffer.Prepare());
    while (!found && GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
      found = FindNextUrlCacheEntryW(handle_, buffer.Entry(), buffer.Grow());
    }
    return found != FALSE;
  }

 private:
  HANDLE handle_ = nullptr;
};

void AddEntry(const KindRules& rules, const INTERNET_CACHE_ENTRY_INFOW& entry,
              CDomainMap& domains) {
  // The type is tested here as well because the files' null pattern lets cookies and history
  // through the search.
  if (!rules.takes(entry.CacheEntryType) || !entry.lpszSourceUrlName) return;
  std::wstring url = entry.lpszSourceUrlName;
  domains.AddItem(rules.key(url), 1, url, entry.lpszLocalFileName ? entry.lpszLocalFileName : L"",
                  entry.dwSizeLow, static_cast<int32_t>(entry.dwHitRate), entry.LastAccessTime);
}

}  // namespace

int ScanUrlCache(UrlCacheKind kind, CDomainMap& domains, CProgressReporter* reporter) {
  KindRules rules = RulesOf(kind);
  DotProgress progress(reporter, kEntriesPerPoll);
  EntryBuffer buffer;
  CacheEnumeration enumeration;
  if (!enumeration.First(rules.pattern, buffer)) {
    // A cache with no matching entry is a finished scan, not a failed one.
    if (GetLastError() == ERROR_NO_MORE_ITEMS) return kCacheScanned;
    Log(L"%s", L"FindFirstUrlCacheEntry: Unable to open Enumeration");
    return kCacheScanFailed;
  }
  for (;;) {
    // First has already delivered an entry, so the body runs before the first Next.
    AddEntry(rules, *buffer.Entry(), domains);
    // Entries that AddEntry passed over count as steps too, and a cancel leaves the domains
    // gathered so far in the map.
    if (!progress.Step()) return kCacheScanCancelled;
    if (!enumeration.Next(buffer)) break;
  }
  if (GetLastError() == ERROR_NO_MORE_ITEMS) return kCacheScanned;
  Log(L"%s", L"FindNextUrlCacheEntry: Unable open Enumeration");
  return kCacheScanFailed;
}

int ScanIEHistory(CDomainMap& domains, CProgressReporter* reporter) {
  return ScanUrlCache(UrlCacheKind::History, domains, reporter);
}

int ScanIECookies(CDomainMap& domains, CProgressReporter* reporter) {
  return ScanUrlCache(UrlCacheKind::Cookies, domains, reporter);
}

int ScanIECache(CDomainMap& domains, CProgressReporter* reporter) {
  return ScanUrlCache(UrlCacheKind::Files, domains, reporter);
}
