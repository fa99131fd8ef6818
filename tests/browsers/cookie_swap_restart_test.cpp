#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "cleaners/browsers/cookie_file_swap.h"
#include "cleaners/browsers/netscape_cookies.h"
#include "framework/scoped_handle.h"
#include "tests/support/pending_renames.h"
#include "tests/support/temp_folder.h"

namespace {

// A program holds the file, letting others read and delete it but not write
// it: the new text goes in, but the old bytes cannot be overwritten, and an
// old text due at the next restart is no wipe. (Wine replaces no file that is
// open, so the old file is moved aside, as on a volume without hard links.)
TEST(CookieSwapRestart, AnOldTextDueAtTheNextRestartIsNoWipe) {
  TempFolder folder;
  PendingDeletes pending(folder.path());
  const std::wstring path = folder.Child(L"cookies.txt");
  const std::string keep = ".keep.example\tTRUE\t/\tFALSE\t0\tk\t1\r\n";
  ASSERT_TRUE(WriteFileBytes(path, keep + ".drop.example\tTRUE\t/\tFALSE\t0\td\t2\r\n"));
  CookieFileResult result;
  {
    ScopedHandle held(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held.IsValid());
    SetHardLinkFailureOverride(ERROR_INVALID_FUNCTION);
    result = RewriteCookieFile(
        path.c_str(), [](const std::wstring& key) { return key.find(L"drop") == key.npos; }, true);
    SetHardLinkFailureOverride(0);
  }
  EXPECT_EQ(result.status, CookieFileStatus::kRewritten) << result.error;
  EXPECT_TRUE(result.wipeFailed);
  EXPECT_TRUE(result.oldAtRestart);
  EXPECT_EQ(ReadFileBytes(path), keep);
  EXPECT_EQ(pending.Paths().size(), 1u);
}

}  // namespace
