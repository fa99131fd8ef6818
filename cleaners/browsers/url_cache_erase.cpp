#include <windows.h>
#include <wininet.h>

#include <string>
#include <vector>

#include "cleaners/browsers/cache_folders.h"
#include "cleaners/browsers/dot_progress.h"
#include "cleaners/browsers/url_cache.h"
#include "engine/stats_sink.h"
#include "services/file_overwrite.h"
#include "services/log.h"

namespace {

constexpr int kDomainsPerPoll = 5;
constexpr int kRandomBytes = 1;

void LogLine(const std::wstring& text) { Log(L"%s", text.c_str()); }

void Count(EraseTally& tally, const UrlItem& item) {
  ++tally.count;
  tally.bytes += item.size;
}

// False when the item's file could not be overwritten; the entry then stays.
bool OverwriteLocalFile(const UrlItem& item, const std::vector<std::wstring>& folders) {
  if (!IsInsideFolders(item.localFile, folders)) {
    LogLine(L"UpdateIECache: file outside the cache not overwritten:" + item.localFile);
    return true;
  }
  if (OverwriteFile(item.localFile.c_str(), kRandomBytes, nullptr) != 0) return true;
  DWORD error = GetLastError();
  // A file that is not there has nothing to overwrite.
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return true;
  LogLine(L"UpdateIECache: WipeFile Error file:" + item.localFile);
  return false;
}

bool DeleteEntry(const UrlItem& item) {
  if (DeleteUrlCacheEntryW(item.url.c_str())) return true;
  DWORD error = GetLastError();
  if (error == ERROR_ACCESS_DENIED) {
    LogLine(L"UpdateIECache:DeleteUrlCacheEntry: AccessDenied file:" + item.localFile);
  } else if (error != ERROR_FILE_NOT_FOUND) {
    LogLine(L"UpdateIECache:DeleteUrlCacheEntry: Error url:" + item.url);
  }
  return false;
}

// WinInet keeps the file of a deleted entry when the file changed since it
// was cached, as the overwrite changes it: the erase that counts the item
// deletes what is left of it.
void DeleteLeftFile(const UrlItem& item, const std::vector<std::wstring>& folders) {
  if (!item.localFile.empty() && IsInsideFolders(item.localFile, folders)) {
    DeleteFileW(item.localFile.c_str());
  }
}

void EraseDomain(CDomainEntry& domain, bool overwrite, const std::vector<std::wstring>& folders,
                 CStatsSinkBase* sink) {
  EraseTally erased, failed;
  for (const UrlItem& item : domain.items) {
    bool overwritten = !overwrite || item.localFile.empty() || OverwriteLocalFile(item, folders);
    if (overwritten && DeleteEntry(item)) {
      DeleteLeftFile(item, folders);
      Count(erased, item);
    } else {
      domain.state = kDomainFailed;
      Count(failed, item);
    }
  }
  if (sink && erased.count > 0) sink->AddErased(erased);
  if (sink && failed.count > 0) sink->AddFailed(failed);
  if (domain.state == kDomainToErase) domain.state = kDomainErased;
}

}  // namespace

int UpdateIECache(CDomainMap& domains, bool overwrite, CProgressReporter* reporter,
                  CStatsSinkBase* sink) {
  std::vector<std::wstring> folders = GetUrlCacheFolders();
  DotProgress progress(reporter, kDomainsPerPoll);
  for (auto& [key, domain] : domains) {
    if (domain.state != kDomainToErase) continue;
    if (!progress.Step()) return kCacheEraseCancelled;
    EraseDomain(domain, overwrite, folders, sink);
  }
  return kCacheEraseDone;
}

int UpdateIEHistory(CDomainMap& domains, CProgressReporter* reporter, CStatsSinkBase* sink) {
  return UpdateIECache(domains, false, reporter, sink);
}

int UpdateIECookies(CDomainMap& domains, bool overwrite, CProgressReporter* reporter,
                    CStatsSinkBase* sink) {
  return UpdateIECache(domains, overwrite, reporter, sink);
}

int UpdateIECacheFiles(CDomainMap& domains, bool overwrite, CProgressReporter* reporter,
                       CStatsSinkBase* sink) {
  return UpdateIECache(domains, overwrite, reporter, sink);
}
