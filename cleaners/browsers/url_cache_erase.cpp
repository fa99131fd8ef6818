#include <windows.h>
#include <wininet.h>

#include <optional>
#include <string>
#include <vector>

#include "cleaners/browsers/cache_folders.h"
#include "cleaners/browsers/dot_progress.h"
#include "cleaners/browsers/url_cache.h"
#include "engine/stats_sink.h"
#include "services/file_overwrite.h"
#include "services/file_readers.h"
#include "services/log.h"
#include "services/name_delete.h"

namespace {

constexpr int kDomainsPerPoll = 5;
constexpr int kRandomBytes = 1;

void LogLine(const std::wstring& text) { Log(L"%s", text.c_str()); }

void Count(EraseTally& tally, const UrlItem& item) {
  ++tally.count;
  tally.bytes += item.size;
}

bool DeleteEntry(const UrlItem& item) {
  if (DeleteUrlCacheEntryW(item.url.c_str())) return true;
  DWORD error = GetLastError();
  // An entry that went since the scan is gone, as asked.
  if (error == ERROR_FILE_NOT_FOUND) return true;
  if (error == ERROR_ACCESS_DENIED) {
    LogLine(L"UpdateIECache:DeleteUrlCacheEntry: AccessDenied file:" + item.localFile);
  } else {
    LogLine(L"UpdateIECache:DeleteUrlCacheEntry: Error url:" + item.url);
  }
  return false;
}

// Nothing is left under this name of the item's file.
bool LocalFileGone(const std::wstring& path) {
  if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return false;
  return IsMissingFileError(GetLastError());
}

// WinInet keeps the file of a deleted entry when the file changed since it
// was cached, as the overwrite changes it: the erase that counts the item
// deletes what is left of it. The file is held while the entry goes, so that
// neither WinInet nor the erase deletes through a link.
bool EraseWithFile(const UrlItem& item, const std::vector<std::wstring>& folders) {
  if (item.localFile.empty() || !IsInsideFolders(item.localFile, folders)) return DeleteEntry(item);
  std::optional<bool> entry_deleted;
  auto delete_entry = [&] { return *(entry_deleted = DeleteEntry(item)); };
  // A link keeps its entry: WinInet would delete through it.
  const NameDeleteStatus status = DeleteFileNameAfter(item.localFile.c_str(), delete_entry).status;
  if (status == NameDeleteStatus::kLink) return false;
  if (!entry_deleted) delete_entry();
  if (!*entry_deleted) return false;
  return status == NameDeleteStatus::kDeleted || LocalFileGone(item.localFile);
}

// The item's file is overwritten first; its entry goes while the file is
// still there (a lookup of a file that is gone costs WinInet a search of the
// whole folder under Wine), then the file through the overwrite's own handle.
// A file with other names is deleted by this name without being written.
// False when the file could not be overwritten (the entry then stays), the
// entry could not be deleted or the file is still there.
bool OverwriteAndErase(const UrlItem& item, const std::vector<std::wstring>& folders) {
  if (!IsInsideFolders(item.localFile, folders)) {
    LogLine(L"UpdateIECache: file outside the cache not overwritten:" + item.localFile);
    return DeleteEntry(item);
  }
  std::optional<bool> entry_deleted;
  auto delete_entry = [&] { return *(entry_deleted = DeleteEntry(item)); };
  bool deleted = false;
  OverwriteOutcome outcome =
      OverwriteThenDeleteFile(item.localFile.c_str(), kRandomBytes, delete_entry, &deleted);
  const bool done =
      outcome.status == OverwriteStatus::kDone || outcome.status == OverwriteStatus::kOtherNames;
  // A file that is not there has nothing to overwrite.
  if (!done && !IsMissingFileError(outcome.error)) {
    LogLine(L"UpdateIECache: WipeFile Error file:" + item.localFile);
    return false;
  }
  if (!entry_deleted) delete_entry();
  if (!*entry_deleted) return false;
  if (deleted) return true;
  return DeleteFileName(item.localFile.c_str()).status == NameDeleteStatus::kDeleted ||
         LocalFileGone(item.localFile);
}

bool EraseItem(const UrlItem& item, bool overwrite, const std::vector<std::wstring>& folders) {
  if (overwrite && !item.localFile.empty()) return OverwriteAndErase(item, folders);
  return EraseWithFile(item, folders);
}

void EraseDomain(CDomainEntry& domain, bool overwrite, const std::vector<std::wstring>& folders,
                 CStatsSinkBase* sink) {
  EraseTally erased, failed;
  for (const UrlItem& item : domain.items) {
    if (EraseItem(item, overwrite, folders)) {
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
