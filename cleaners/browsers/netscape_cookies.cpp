/*
 * Counts the cookie lines of each profile by domain, and later rewrites the cookies files without
 * the lines a predicate refuses. The scan fills a domain map and, on request, a count of keys per
 * file and a list of leftovers, which the erase reads back. In the erase, RewriteCookieFile does
 * the disk work for one profile and returns a result, and TallyCookieFile turns it into domain
 * states, sink totals and log lines. The domain map carries the states across profiles: one failed
 * file marks its domains failed for good, and what is still to erase after the walk ends erased.
 * Domains must therefore be marked before the update runs.
 */
#include "cleaners/browsers/netscape_cookies.h"

#include <string_view>
#include <unordered_map>

#include "cleaners/browsers/cookie_file_swap.h"
#include "cleaners/browsers/list_domain.h"
#include "cleaners/browsers/netscape_profiles.h"
#include "cleaners/browsers/netscape_text.h"
#include "engine/stats_sink.h"
#include "framework/scoped_handle.h"
#include "services/file_erase.h"
#include "services/file_link.h"
#include "services/file_readers.h"
#include "services/file_replace.h"
#include "services/folder_listing.h"
#include "services/log.h"

namespace {

constexpr int kRandomBytes = 1;
constexpr wchar_t kCookiesFile[] = L"cookies.txt";

// The cookies file a leftover stands beside.
CString CookiesFileBeside(const CString& leftover) {
  // The + 1 keeps the backslash: `C:\p\qab` has its last one at index 4, so Left(5) gives `C:\p\`
  // and the result is `C:\p\cookies.txt`.
  return leftover.Left(leftover.ReverseFind(L'\\') + 1) + kCookiesFile;
}

void LogCookieError(const wchar_t* what, const CString& path, DWORD error) {
  std::wstring line = std::wstring(L"UpdateNetscapeCookies: ") + what + path.str() +
                      L" Error code:" + std::to_wstring(error) + L"\n";
  // The line goes in as an argument and not as the format, since a path may hold a percent sign.
  Log(L"%s", line.c_str());
}

enum class NameCheck { kFile, kLink, kHeld };

// The name opened as itself for deletion, as the move over it will open it:
// another program's handle that keeps it from being renamed over fails the
// open (asked before a second name of it is made, which that handle would
// keep too), and a link is told from the file it points to.
NameCheck CheckName(const CString& path) {
  // With all three share modes granted, ordinary readers and writers do not fail this open. A
  // handle opened without FILE_SHARE_DELETE does, because DELETE access is asked for.
  ScopedHandle file(CreateFileW(path, DELETE | FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  // Any failed open counts as held, denied access included. RewriteCookieFile takes the reason
  // from GetLastError straight after.
  if (!file.IsValid()) return NameCheck::kHeld;
  return IsLinkHandle(file.Get(), path) ? NameCheck::kLink : NameCheck::kFile;
}

DomainLineSet SetOf(const DomainLines* lines) {
  // A null list becomes an empty set, so the `keep` rule needs no null checks.
  return lines ? MakeDomainLineSet(*lines) : DomainLineSet();
}

// A file a rewrite makes beside the cookies file.
bool IsLeftoverName(std::wstring_view name) {
  return IsSwapName(name, kOldTextPrefix) || IsSwapName(name, kReplacePrefix);
}

void Record(const CString& path, const CDomainMap& file_domains, CookieFileKeys& keys) {
  // The path gets an entry even when its file has no cookie lines, which tells a file that was
  // read from one the scan never recorded.
  std::map<std::wstring, int32_t>& counts = keys[path.str()];
  for (const auto& [key, domain] : file_domains) counts[key] += domain.count;
}

void Merge(const CDomainMap& file_domains, CDomainMap& domains) {
  for (const auto& [key, domain] : file_domains) {
    auto [entry, inserted] = domains.try_emplace(key);
    // Only a new entry needs its name; for a known one the counts add up, so 3 lines in one
    // profile and 2 in another give 5.
    if (inserted) entry->second.name = key;
    entry->second.count += domain.count;
  }
}

// The lines the scan saw in a file that the erase cannot read: those it
// would have taken out end failed.
void FailScannedLines(const CString& path, const std::function<bool(const std::wstring&)>& keep,
                      const CookieFileKeys* scanned, CDomainMap& domains, CStatsSinkBase* sink) {
  if (!scanned) return;
  auto file = scanned->find(path.str());
  if (file == scanned->end()) return;
  EraseTally failed;
  for (const auto& [key, count] : file->second) {
    // An unread file has no list of dropped lines, so the rule is asked again for each recorded
    // key. With 3 lines of a refused key and 2 of a kept one, 3 are reported failed.
    if (keep(key)) continue;
    auto domain = domains.find(key);
    if (domain != domains.end()) domain->second.state = kDomainFailed;
    failed.count += count;
  }
  if (sink && failed.count != 0) sink->AddFailed(failed);
}

void FailDroppedLines(const std::vector<std::wstring>& dropped, const EraseTally& tally,
                      CDomainMap& domains, CStatsSinkBase* sink) {
  // A key the scan did not see has no entry to mark, yet its lines still count in the tally. A key
  // that comes up repeatedly is just marked again.
  for (const std::wstring& key : dropped) {
    auto domain = domains.find(key);
    if (domain != domains.end()) domain->second.state = kDomainFailed;
  }
  if (sink && tally.count != 0) sink->AddFailed(tally);
}

// A text of a swap cut between its moves: it may be all that is left of the
// cookies the erase kept, so it stays and says why.
void LeaveCutSwapText(CookieLeftover& leftover, CStatsSinkBase* sink) {
  // The logged code tells the two cases apart: not found when no cookies file stands beside the
  // text, exists when one does.
  DWORD why = GetFileAttributesW(CookiesFileBeside(leftover.path)) == INVALID_FILE_ATTRIBUTES
                  ? ERROR_FILE_NOT_FOUND
                  : ERROR_FILE_EXISTS;
  LogCookieError(L"left as it is, it may hold the only copy of the cookies kept:", leftover.path,
                 why);
  leftover.state = kDomainFailed;
  if (sink) sink->AddFailed({1, leftover.size});
}

// False when the leftover stays.
bool EraseLeftover(CookieLeftover& leftover, bool overwrite, bool* restart, CStatsSinkBase* sink) {
  uint64_t erased = EraseFile(leftover.path, overwrite, kRandomBytes, nullptr, nullptr);
  // The scheduled mark has to be tested first, since the arithmetic below would take it for a byte
  // count.
  if (erased == kEraseScheduled) {
    leftover.state = kDomainErased;
    leftover.atRestart = true;
    if (restart) *restart = true;
    if (sink) sink->AddScheduled({1, leftover.size});
    return true;
  }
  // One that went since the scan is gone, as asked.
  bool vanished = erased == 0 && GetFileAttributesW(leftover.path) == INVALID_FILE_ATTRIBUTES &&
                  IsMissingFileError(GetLastError());
  // GetLastError above is read only after the attribute query has failed, so it holds that query's
  // error and not the one from the erase.
  bool gone = erased != 0 || vanished;
  leftover.state = gone ? kDomainErased : kDomainFailed;
  // A plain result is one more than the bytes erased, which leaves 0 for failure: 513 means 512
  // bytes and 1 an empty file. On 0 the size from the scan stands in.
  EraseTally tally{1, erased != 0 ? erased - 1 : leftover.size};
  if (!sink) return gone;
  if (gone) {
    sink->AddErased(tally);
  } else {
    sink->AddFailed(tally);
  }
  return gone;
}

}  // namespace

void FindCookieLeftovers(const CString& folder, std::vector<CookieLeftover>& leftovers) {
  std::vector<FolderEntry> entries;
  // The pattern only narrows the listing and IsLeftoverName decides. Both prefixes must begin with
  // q, or their files would not be listed here.
  ListEntries(folder, L"q*", &entries);
  for (const FolderEntry& entry : entries) {
    if (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    if (IsLeftoverName(entry.name.str())) leftovers.push_back({folder + entry.name, entry.size});
  }
}

bool EraseCookieLeftovers(std::vector<CookieLeftover>& leftovers, bool overwrite, bool* restart,
                          CStatsSinkBase* sink) {
  bool result = true;
  for (CookieLeftover& leftover : leftovers) {
    // Asked before anything is deleted. A text that has to stay fails the whole call, but the
    // remaining leftovers are still handled.
    if (IsCutSwapText(leftover.path, CookiesFileBeside(leftover.path))) {
      LeaveCutSwapText(leftover, sink);
      result = false;
    } else if (!EraseLeftover(leftover, overwrite, restart, sink)) {
      result = false;
    }
  }
  return result;
}

bool GetNetscapeCookies(CDomainMap& domains, CProgressReporter* reporter, CookieScanFiles* files) {
  bool result = true;
  ProfileWalk walk{.firefox = true, .firstReport = true};
  WalkEnd end = WalkProfiles(walk, reporter, [&](const CString& profile, ProfileProgress&) {
    CString path = profile + kCookiesFile;
    // This must come before the listing and the read, so that a text moved in now is counted as
    // the cookies file and not listed as a leftover.
    FinishInterruptedSwap(path);
    if (files) FindCookieLeftovers(profile, files->leftovers);
    std::string bytes;
    FileRead read = ReadFileContents(path, &bytes);
    if (read == FileRead::kRead && files) {
      // The lines are counted into a map of their own first; counted straight into `domains`, they
      // could no longer be told from those of other profiles.
      CDomainMap file_domains;
      CountCookieLines(bytes, file_domains);
      Record(path, file_domains, files->keys);
      Merge(file_domains, domains);
    } else if (read == FileRead::kRead) {
      CountCookieLines(bytes, domains);
    } else if (read == FileRead::kFailed) {
      std::wstring line = L"GetNetscapeCookies: Error in file" + path.str() + L"\n";
      Log(L"%s", line.c_str());
      // Only a failed read lowers the result; a profile without a cookies file passes in silence.
      result = false;
    }
    return true;
  });
  return end == WalkEnd::kDone && result;
}

CookieFileResult RewriteCookieFile(const CString& path,
                                   const std::function<bool(const std::wstring&)>& keep,
                                   bool overwrite) {
  CookieFileResult result;
  std::string bytes;
  switch (ReadFileContents(path, &bytes)) {
    case FileRead::kMissing:
      return result;
    case FileRead::kFailed:
      result.status = CookieFileStatus::kReadFailed;
      result.error = GetLastError();
      return result;
    case FileRead::kRead:
      break;
  }
  CookieRewrite rewrite = RewriteCookieText(bytes, keep);
  // Filled before the name is checked, because a held name or a link must still report which lines
  // stayed in the file.
  result.dropped = std::move(rewrite.dropped);
  switch (CheckName(path)) {
    case NameCheck::kHeld:
      result.status = CookieFileStatus::kWriteFailed;
      result.error = GetLastError();
      return result;
    case NameCheck::kLink:
      result.status = CookieFileStatus::kLink;
      // No call failed here, so the code is set by hand for the log.
      result.error = ERROR_CANT_ACCESS_FILE;
      return result;
    case NameCheck::kFile:
      break;
  }
  if (!overwrite) {
    bool replaced = ReplaceFileContents(path, rewrite.kept);
    result.status = replaced ? CookieFileStatus::kRewritten : CookieFileStatus::kWriteFailed;
    if (!replaced) result.error = GetLastError();
    return result;
  }
  SwapOutcome swap = SwapInOverwritingOld(path, rewrite.kept);
  result.status = swap.replaced ? CookieFileStatus::kRewritten : CookieFileStatus::kWriteFailed;
  // Set only when the new text is in place. If the move itself failed, kWriteFailed already says
  // so and the old data is still the live file.
  result.wipeFailed = swap.replaced && !swap.wiped;
  result.oldAtRestart = swap.oldAtRestart;
  result.error = swap.error;
  return result;
}

bool TallyCookieFile(const CString& path, const CookieFileResult& file,
                     const std::function<bool(const std::wstring&)>& keep,
                     const CookieFileKeys* scanned, CDomainMap& domains, CStatsSinkBase* sink) {
  // Each dropped line is one item, with no byte size.
  EraseTally tally{static_cast<int32_t>(file.dropped.size()), 0};
  switch (file.status) {
    case CookieFileStatus::kMissing:
      return true;
    case CookieFileStatus::kReadFailed:
      LogCookieError(L"unable open file:", path, file.error);
      FailScannedLines(path, keep, scanned, domains, sink);
      return false;
    case CookieFileStatus::kWriteFailed:
      LogCookieError(L"overwrite file:", path, file.error);
      FailDroppedLines(file.dropped, tally, domains, sink);
      return false;
    case CookieFileStatus::kLink:
      LogCookieError(L"link left as it is:", path, file.error);
      FailDroppedLines(file.dropped, tally, domains, sink);
      return false;
    case CookieFileStatus::kRewritten:
      break;
  }
  // The lines are out of the file, but their old bytes were not overwritten.
  if (file.wipeFailed && file.oldAtRestart) {
    std::wstring line = L"UpdateNetscapeCookies: old text of " + path.str() +
                        L" left unwritten for the next restart\n";
    Log(L"%s", line.c_str());
  } else if (file.wipeFailed) {
    LogCookieError(L"unable waip file:", path, file.error);
  }
  // The new text is in place, but the lines count as failed all the same and never reach
  // AddErased.
  if (file.wipeFailed) {
    FailDroppedLines(file.dropped, tally, domains, sink);
    return false;
  }
  if (sink && tally.count != 0) sink->AddErased(tally);
  return true;
}

bool UpdateNetscapeCookies(CDomainMap& domains, const CookieEraseRule& rule,
                           CProgressReporter* reporter, CStatsSinkBase* sink) {
  const DomainLineSet white = SetOf(rule.whiteList);
  const DomainLineSet black = SetOf(rule.blackList);
  // The views and pointers lead into `domains`, so no entry may be added or removed during the
  // walk. The tally only changes states.
  std::unordered_map<std::wstring_view, const CDomainEntry*> seen(domains.size());
  for (const auto& [key, domain] : domains) seen.emplace(key, &domain);
  auto keep = [&](const std::wstring& key) {
    auto domain = seen.find(key);
    // For a scanned domain the marking decides alone and the lists are not asked again. A domain
    // that failed in one profile is still refused in the next, as only kDomainKeep keeps a line.
    if (domain != seen.end()) return domain->second->state == kDomainKeep;
    // With deleteBlackListedOnly, an unseen domain on neither list stays, one only on the black
    // list goes, and one on both stays. Without it, only the white list keeps a line.
    return HasListedName(white, key, ToListDomain) ||
           (rule.deleteBlackListedOnly && !HasListedName(black, key, ToListDomain));
  };
  bool result = true;
  ProfileWalk walk{.firefox = true, .firstReport = true};
  WalkEnd end = WalkProfiles(walk, reporter, [&](const CString& profile, ProfileProgress&) {
    CString path = profile + kCookiesFile;
    CookieFileResult file = RewriteCookieFile(path, keep, rule.overwrite);
    if (file.oldAtRestart && rule.restart) *rule.restart = true;
    // The tally stands left of the && so that it runs for each file, even after an earlier one
    // failed.
    result = TallyCookieFile(path, file, keep, rule.scanned, domains, sink) && result;
    return true;
  });
  // A cancel leaves the domains not yet failed in their to-erase state, since some files may not
  // have been reached.
  if (end == WalkEnd::kCancelled) return false;
  for (auto& [key, domain] : domains) {
    // Done only after the walk, as a domain can have lines in several files and any of them may
    // still fail.
    if (domain.state == kDomainToErase) domain.state = kDomainErased;
  }
  return result;
}
