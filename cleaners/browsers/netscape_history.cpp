/*
 * Counts or erases the history files of the profiles that WalkProfiles visits. Both routines take
 * a profile's paths from HistoryFiles and handle each in a lambda that notes a failure in a
 * captured flag and carries on, so one bad file does not stop the rest. The result is true only if
 * the walk finished and that flag still stands.
 */
#include "cleaners/browsers/netscape_history.h"

#include <windows.h>

#include <string>
#include <vector>

#include "cleaners/browsers/netscape_profiles.h"
#include "cleaners/browsers/netscape_text.h"
#include "services/file_erase.h"
#include "services/file_link.h"
#include "services/file_readers.h"
#include "services/file_set_gather.h"
#include "services/log.h"
#include "services/text_mode.h"

namespace {

constexpr int kRandomBytes = 1;

// The history file is read as "history.dat" and erased as "History.dat". On
// a volume that tells case apart both names may stand: each is read, and
// each goes.
std::vector<CString> HistoryFiles(const CString& profile) {
  CString read = profile + L"history.dat";
  CString erased = profile + L"History.dat";
  // Two names for one file give one path, or its hosts would be counted twice.
  if (OpenOneFile(read, erased)) return {read};
  return {read, erased};
}

void LogFileError(const wchar_t* what, const CString& path, DWORD error) {
  std::wstring line = std::wstring(L"GetNetscapeHistoryError: ") + what + path.str() + L"  code:" +
                      std::to_wstring(error) + L"\n";
  Log(L"%s", line.c_str());
}

}  // namespace

bool GetNetscapeHistory(CDomainMap& domains, CProgressReporter* reporter) {
  bool result = true;
  ProfileWalk walk{.firefox = true, .firstReport = true};
  auto count = [&](const CString& path) {
    std::string bytes;
    FileRead read = ReadFileContents(path, &bytes);
    if (read == FileRead::kFailed) {
      LogFileError(L"Can not open file: ", path, GetLastError());
      result = false;
    } else if (read == FileRead::kRead) {
      std::string text = TextFromDisk(bytes);
      // Only the text before the first NUL is counted; without one, find gives npos and substr
      // keeps the whole text.
      CountHistoryHosts(std::string_view(text).substr(0, text.find('\0')), domains);
    }
  };
  WalkEnd end = WalkProfiles(walk, reporter, [&](const CString& profile, ProfileProgress&) {
    for (const CString& path : HistoryFiles(profile)) count(path);
    return true;
  });
  return end == WalkEnd::kDone && result;
}

bool DeleteNetscapeHistory(EraseTally& went, bool* restart) {
  bool result = true;
  ProfileWalk walk{.firefox = true};
  auto erase = [&](const CString& path) {
    // A link is left as it is, and so is what it points to.
    if (IsFileLink(path)) {
      LogFileError(L"Link left as it is: ", path, ERROR_CANT_ACCESS_FILE);
      result = false;
      return;
    }
    uint64_t erased = EraseFile(path, true, kRandomBytes, nullptr, nullptr);
    if (erased == kEraseScheduled) {
      if (restart) *restart = true;
      return;
    }
    // The result is the size plus one, so an erased empty file (1, adding 0 bytes) differs from a
    // failure (0).
    if (erased != 0) {
      ++went.count;
      went.bytes += erased - 1;
      return;
    }
    // Taken before another call can change it. A missing file is no failure, as HistoryFiles may
    // give a name that does not exist.
    DWORD error = GetLastError();
    if (!IsMissingFileError(error)) {
      LogFileError(L"Can not delete file: ", path, error);
      result = false;
    }
  };
  WalkEnd end = WalkProfiles(walk, nullptr, [&](const CString& profile, ProfileProgress&) {
    for (const CString& path : HistoryFiles(profile)) erase(path);
    return true;
  });
  return end == WalkEnd::kDone && result;
}
