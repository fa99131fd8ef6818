#include "cleaners/browsers/netscape_cookies.h"

#include <string_view>
#include <unordered_map>

#include "cleaners/browsers/netscape_profiles.h"
#include "cleaners/browsers/netscape_text.h"
#include "engine/stats_sink.h"
#include "framework/scoped_handle.h"
#include "services/file_erase.h"
#include "services/file_readers.h"
#include "services/file_replace.h"
#include "services/log.h"
#include "services/name_delete.h"

namespace {

constexpr int kRandomBytes = 1;
constexpr wchar_t kCookiesFile[] = L"cookies.txt";

void LogCookieError(const wchar_t* what, const CString& path, DWORD error) {
  std::wstring line = std::wstring(L"UpdateNetscapeCookies: ") + what + path.str() +
                      L" Error code:" + std::to_wstring(error) + L"\n";
  Log(L"%s", line.c_str());
}

// A second name of the file, beside it; empty when none could be made.
CString LinkBeside(const CString& path) {
  int slash = path.ReverseFind(L'\\');
  CString folder = slash < 0 ? CString(L".") : path.Left(slash + 1);
  return MakeWithFreeName(folder, L"qo", [&](const wchar_t* name) {
    return CreateHardLinkW(name, path, nullptr) != FALSE;
  });
}

// Whether another program's handle keeps the file from being renamed over;
// asked before a second name of it is made, which that handle would keep too.
bool CanBeReplaced(const CString& path) {
  ScopedHandle file(CreateFileW(path, DELETE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  return file.IsValid();
}

DomainLineSet SetOf(const DomainLines* lines) {
  return lines ? MakeDomainLineSet(*lines) : DomainLineSet();
}

}  // namespace

bool GetNetscapeCookies(CDomainMap& domains, CProgressReporter* reporter) {
  bool result = true;
  ProfileWalk walk{.firefox = true, .firstReport = true};
  WalkEnd end = WalkProfiles(walk, reporter, [&](const CString& profile, ProfileProgress&) {
    CString path = profile + kCookiesFile;
    std::string bytes;
    FileRead read = ReadFileContents(path, &bytes);
    if (read == FileRead::kRead) {
      CountCookieLines(bytes, domains);
    } else if (read == FileRead::kFailed) {
      std::wstring line = L"GetNetscapeCookies: Error in file" + path.str() + L"\n";
      Log(L"%s", line.c_str());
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
  result.dropped = std::move(rewrite.dropped);
  if (!CanBeReplaced(path)) {
    result.status = CookieFileStatus::kWriteFailed;
    result.error = GetLastError();
    return result;
  }
  CString old_data = overwrite ? LinkBeside(path) : CString();
  result.wipeFailed = overwrite && old_data.IsEmpty();
  if (!ReplaceFileContents(path, rewrite.kept)) {
    result.status = CookieFileStatus::kWriteFailed;
    result.error = GetLastError();
    if (!old_data.IsEmpty()) DeleteFileName(old_data);
    return result;
  }
  result.status = CookieFileStatus::kRewritten;
  if (!old_data.IsEmpty()) {
    uint64_t erased = EraseFile(old_data, true, kRandomBytes, nullptr, nullptr);
    result.wipeFailed = erased == 0 || erased == kEraseScheduled;
  }
  return result;
}

bool UpdateNetscapeCookies(CDomainMap& domains, const CookieEraseRule& rule,
                           CProgressReporter* reporter, CStatsSinkBase* sink) {
  const DomainLineSet white = SetOf(rule.whiteList);
  const DomainLineSet black = SetOf(rule.blackList);
  std::unordered_map<std::wstring_view, const CDomainEntry*> seen(domains.size());
  for (const auto& [key, domain] : domains) seen.emplace(key, &domain);
  auto keep = [&](const std::wstring& key) {
    auto domain = seen.find(key);
    if (domain != seen.end()) return domain->second->state == kDomainKeep;
    return white.count(key) != 0 || (rule.deleteBlackListedOnly && black.count(key) == 0);
  };
  bool result = true;
  ProfileWalk walk{.firefox = true, .firstReport = true};
  WalkEnd end = WalkProfiles(walk, reporter, [&](const CString& profile, ProfileProgress&) {
    CString path = profile + kCookiesFile;
    CookieFileResult file = RewriteCookieFile(path, keep, rule.overwrite);
    EraseTally tally{static_cast<int32_t>(file.dropped.size()), 0};
    switch (file.status) {
      case CookieFileStatus::kMissing:
        return true;
      case CookieFileStatus::kReadFailed:
        LogCookieError(L"unable open file:", path, file.error);
        result = false;
        return true;
      case CookieFileStatus::kWriteFailed:
        LogCookieError(L"overwrite file:", path, file.error);
        result = false;
        for (const std::wstring& key : file.dropped) {
          auto domain = domains.find(key);
          if (domain != domains.end()) domain->second.state = kDomainFailed;
        }
        if (sink && tally.count != 0) sink->AddFailed(tally);
        return true;
      case CookieFileStatus::kRewritten:
        break;
    }
    if (file.wipeFailed) {
      LogCookieError(L"unable waip file:", path, GetLastError());
      result = false;
    }
    if (sink && tally.count != 0) sink->AddErased(tally);
    return true;
  });
  if (end == WalkEnd::kCancelled) return false;
  for (auto& [key, domain] : domains) {
    if (domain.state == kDomainToErase) domain.state = kDomainErased;
  }
  return result;
}
