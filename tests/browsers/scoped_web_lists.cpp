/*
 * Copies the process-wide black and white lists' lines and file paths, and the white list's
 * unreadable flag, on construction and writes them back on destruction, so a test can change them
 * freely in between.
 */
#include "tests/browsers/scoped_web_lists.h"

#include "cleaners/browsers/domain_list.h"
#include "cleaners/browsers/web_lists.h"
#include "tests/support/temp_folder.h"

ScopedWebLists::ScopedWebLists()
    : black_(GetBlackList().lines),
      white_(GetWhiteList().lines),
      blackFile_(GetBlackList().filePath),
      whiteFile_(GetWhiteList().filePath),
      whiteUnreadable_(GetWhiteList().unreadable) {}

ScopedWebLists::~ScopedWebLists() {
  GetBlackList().lines = black_;
  GetBlackList().filePath = blackFile_;
  GetWhiteList().lines = white_;
  GetWhiteList().filePath = whiteFile_;
  GetWhiteList().unreadable = whiteUnreadable_;
}

bool ScopedWebLists::ReadFrom(CDomainList& list, const std::wstring& path,
                              const std::string& text) {
  // Emptied before the write, so a failed write leaves no old lines behind.
  list.lines.clear();
  return WriteFileBytes(path, text) && list.Load(path.c_str());
}
