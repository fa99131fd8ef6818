#include "cleaners/browsers/web_lists.h"

#include <gtest/gtest.h>

#include "services/text_file.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_registry.h"

namespace {

// The two lists are bound to "files\..." beside the test binary; the test
// makes that folder and removes it again, so the white list's save at exit
// finds no folder and writes nothing.
TEST(WebLists, BindToTheirFilesAndReadThemOnce) {
  MadeFolder made(std::wstring(GetProgramFolder()) + L"files");
  ASSERT_TRUE(made.made());
  const std::wstring& folder = made.path();
  ASSERT_TRUE(WriteFileBytes(folder + L"\\web_whitelist.txt", "keep.com\r\n"));
  ASSERT_TRUE(WriteFileBytes(folder + L"\\web_blacklist.txt", "ads.example\r\n"));

  CDomainList& white = GetWhiteList();
  CDomainList& black = GetBlackList();
  EXPECT_EQ(white.lines, (DomainLines{L"keep.com"}));
  EXPECT_EQ(white.filePath, L"files\\web_whitelist.txt");
  EXPECT_FALSE(white.noSaveAtExit);
  EXPECT_EQ(black.lines, (DomainLines{L"ads.example"}));
  EXPECT_TRUE(black.noSaveAtExit);

  ASSERT_TRUE(WriteFileBytes(folder + L"\\web_whitelist.txt", "other.com\r\n"));
  EXPECT_EQ(&GetWhiteList(), &white);
  EXPECT_EQ(GetWhiteList().lines, (DomainLines{L"keep.com"}));
}

TEST(WebLists, TheBlackListAddressIsASetting) {
  RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kSettingsKey, kBlackListAddressValue);
  EXPECT_EQ(GetBlackListAddress(), kDefaultBlackListAddress);
  EXPECT_NE(GetBlackListAddress().Find(L"/quentoreraser/blacklist.txt"), -1);
  const wchar_t address[] = L"https://lists.example.org/quentoreraser/blacklist.txt";
  ASSERT_TRUE(WriteRegistryValue(HKEY_LOCAL_MACHINE, kSettingsKey, kBlackListAddressValue, REG_SZ,
                                 address, sizeof(address)));
  EXPECT_EQ(GetBlackListAddress(), address);
  RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kSettingsKey, kBlackListAddressValue);
}

}  // namespace
