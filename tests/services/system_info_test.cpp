/*
 * Checks the Windows family test and the version text of files, with the test binary, the program
 * and a plain text file as samples. The last test depends on the order of its calls, because an
 * answer is remembered from one call to the next.
 */
#include "services/system_info.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "services/text_file.h"
#include "tests/support/temp_folder.h"

namespace {

std::wstring OwnPath() {
  wchar_t path[MAX_PATH] = L"";
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return path;
}

TEST(IsWindowsNT, TrueOnTheNtFamily) { EXPECT_TRUE(IsWindowsNT()); }

// The first and last numbers are the product version's, the middle two the file version's.
TEST(GetFileVersionString, TakesProductAndFileFieldsInOrder) {
  // This binary's file version is 1.2.3.4 and its product version 5.6.7.8.
  EXPECT_EQ(GetFileVersionString(OwnPath().c_str()), L"5.2.3.8");
}

TEST(GetFileVersionString, ProgramShowsItsOwnVersion) {
  EXPECT_EQ(GetFileVersionString(QE_PROGRAM_PATH), QE_PROGRAM_VERSION);
}

TEST(GetFileVersionString, NoResourceGivesZerosAndTheLastAnswerIsCached) {
  TempFolder folder;
  std::wstring text = folder.Child(L"plain.txt");
  ASSERT_TRUE(WriteFileBytes(text, "no version here"));
  EXPECT_EQ(GetFileVersionString(text.c_str()), L"0.0.0.0");
  EXPECT_EQ(GetFileVersionString(folder.Child(L"absent.exe").c_str()), L"0.0.0.0");

  std::wstring copy = folder.Child(L"copy.exe");
  ASSERT_TRUE(CopyFileW(OwnPath().c_str(), copy.c_str(), FALSE));
  EXPECT_EQ(GetFileVersionString(copy.c_str()), L"5.2.3.8");
  // Once the copy is gone its version cannot be read from disk, so the same text again must be the
  // remembered one. A call for another path in between could replace it.
  ASSERT_TRUE(DeleteFileW(copy.c_str()));
  EXPECT_EQ(GetFileVersionString(copy.c_str()), L"5.2.3.8");
}

}  // namespace
