#include "cleaners/browsers/netscape_history.h"

#include <windows.h>

#include <string>

#include "cleaners/browsers/netscape_profiles.h"
#include "cleaners/browsers/netscape_text.h"
#include "services/file_erase.h"
#include "services/file_link.h"
#include "services/file_readers.h"
#include "services/log.h"
#include "services/text_mode.h"

namespace {

constexpr int kRandomBytes = 1;

void LogFileError(const wchar_t* what, const CString& path, DWORD error) {
  std::wstring line = std::wstring(L"GetNetscapeHistoryError: ") + what + path.str() + L"  code:" +
                      std::to_wstring(error) + L"\n";
  Log(L"%s", line.c_str());
}

}  // namespace

bool GetNetscapeHistory(CDomainMap& domains, CProgressReporter* reporter) {
  bool result = true;
  ProfileWalk walk{.firefox = true, .firstReport = true};
  WalkEnd end = WalkProfiles(walk, reporter, [&](const CString& profile, ProfileProgress&) {
    CString path = profile + L"history.dat";
    std::string bytes;
    FileRead read = ReadFileContents(path, &bytes);
    if (read == FileRead::kFailed) {
      LogFileError(L"Can not open file: ", path, GetLastError());
      result = false;
    } else if (read == FileRead::kRead) {
      std::string text = TextFromDisk(bytes);
      CountHistoryHosts(std::string_view(text).substr(0, text.find('\0')), domains);
    }
    return true;
  });
  return end == WalkEnd::kDone && result;
}

bool DeleteNetscapeHistory(EraseTally& went, bool* restart) {
  bool result = true;
  ProfileWalk walk{.firefox = true};
  WalkEnd end = WalkProfiles(walk, nullptr, [&](const CString& profile, ProfileProgress&) {
    CString path = profile + L"History.dat";
    // A link is left as it is, and so is what it points to.
    if (IsFileLink(path)) {
      LogFileError(L"Link left as it is: ", path, ERROR_CANT_ACCESS_FILE);
      result = false;
      return true;
    }
    uint64_t erased = EraseFile(path, true, kRandomBytes, nullptr, nullptr);
    if (erased == kEraseScheduled) {
      if (restart) *restart = true;
      return true;
    }
    if (erased != 0) {
      ++went.count;
      went.bytes += erased - 1;
      return true;
    }
    DWORD error = GetLastError();
    if (!IsMissingFileError(error)) {
      LogFileError(L"Can not delete file: ", path, error);
      result = false;
    }
    return true;
  });
  return end == WalkEnd::kDone && result;
}
