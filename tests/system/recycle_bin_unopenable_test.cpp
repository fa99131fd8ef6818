#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "services/file_link.h"
#include "services/log.h"
#include "tests/support/temp_folder.h"
#include "tests/support/unix_link.h"
#include "tests/system/fixture_files.h"
#include "tests/system/recycle_bin_fixture.h"

namespace {

// Every folder the cleaner opens to tell what it is refuses to open.
class UnopenableFolders {
 public:
  UnopenableFolders() { SetFolderOpenFailureOverride(ERROR_ACCESS_DENIED); }
  ~UnopenableFolders() { SetFolderOpenFailureOverride(0); }
  UnopenableFolders(const UnopenableFolders&) = delete;
  UnopenableFolders& operator=(const UnopenableFolders&) = delete;
};

// A bin folder that cannot be opened may be a link as well as a folder: it
// is neither listed nor swept, what it holds stays, and the log says so.
TEST_F(RecycleBinTest, ABinFolderThatCannotBeOpenedToTellIsLeftAloneAndLogged) {
  TempFolder log_folder;
  LogHere log(log_folder.path());
  const std::wstring deleted = L"C:\\Recycled\\Dc1.txt";
  ASSERT_TRUE(WriteFixtureFile(deleted, 10));
  {
    UnopenableFolders unopenable;
    ASSERT_EQ(Run(false).result, kResultDone);
    Run(true);
  }
  EXPECT_TRUE(NameExists(deleted));
  EXPECT_EQ(plugin_.Volumes().at(L"C:\\").items, 0);
  const std::string text = ReadFileBytes(log_folder.Child(kLogFileName));
  EXPECT_NE(text.find("Left C:\\Recycled alone"), std::string::npos) << text;
}

}  // namespace
