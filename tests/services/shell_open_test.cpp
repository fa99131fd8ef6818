/*
 * Checks which paths count as absolute and which documents get opened, with the shell replaced by
 * a recorder. The fixture installs Record as the handler, so an accepted call to OpenDocumentFile
 * ends there and starts no program. Record notes its arguments in opened and answers with
 * shell_answer; both are shared by the tests and reset before each one.
 */
#include "services/shell_open.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace {

std::vector<std::wstring> opened;
bool shell_answer = true;

// Bars join the three strings, so a call with a file and nothing else is recorded as the file
// followed by "||".
bool Record(HWND, const CString& file, const CString& parameters, const CString& directory) {
  opened.push_back(file.str() + L"|" + parameters.str() + L"|" + directory.str());
  return shell_answer;
}

class ShellOpenTest : public testing::Test {
 protected:
  void SetUp() override {
    opened.clear();
    shell_answer = true;
    SetShellOpenHandler(&Record);
  }
  void TearDown() override { SetShellOpenHandler(nullptr); }
};

TEST(IsAbsoluteFilePath, DriveAndNetworkPathsOnly) {
  for (const wchar_t* path : {L"C:\\a.doc", L"z:\\", L"\\\\server\\share\\a.doc"}) {
    EXPECT_TRUE(IsAbsoluteFilePath(path)) << path;
  }
  // C:a.doc depends on the current folder of drive C and \a.doc on the current drive, so neither
  // is absolute. A server without a share is refused too.
  for (const wchar_t* path :
       {L"", L"a.doc", L"C:a.doc", L"\\a.doc", L"..\\a.doc", L"C:", L"\\\\?\\C:\\a.doc",
        L"\\\\.\\PhysicalDrive0", L"\\\\server", L"1:\\a.doc", L"http://example.com/a.doc"}) {
    EXPECT_FALSE(IsAbsoluteFilePath(path)) << path;
  }
}

TEST_F(ShellOpenTest, OnlyExistingRegularFilesAreOpened) {
  TempFolder folder;
  const std::wstring document = folder.Child(L"letter.doc");
  ASSERT_TRUE(WriteFileBytes(document, "text"));
  ASSERT_TRUE(CreateDirectoryW(folder.Child(L"sub.doc").c_str(), nullptr));
  wchar_t current[MAX_PATH] = L"";
  GetCurrentDirectoryW(MAX_PATH, current);
  // With the current folder set to where letter.doc lies, the bare name does lead to an existing
  // file, so its refusal below is owed to its form.
  ASSERT_TRUE(SetCurrentDirectoryW(folder.path().c_str()));

  EXPECT_TRUE(OpenDocumentFile(nullptr, document.c_str()));
  for (const std::wstring& refused :
       {folder.Child(L"absent.doc"), folder.Child(L"sub.doc"), std::wstring(L"letter.doc"),
        std::wstring(L"\\\\.\\NUL"), std::wstring(L"C:\\nul")}) {
    EXPECT_FALSE(OpenDocumentFile(nullptr, refused.c_str())) << refused;
  }
  // Windows does not delete a folder that is a process's current one, so the old one is restored
  // before the temporary folder goes.
  SetCurrentDirectoryW(current);
  // One entry in all: none of the refused paths got as far as the handler.
  EXPECT_EQ(opened, std::vector<std::wstring>{document + L"||"});
}

TEST_F(ShellOpenTest, TheShellsRefusalIsPassedOn) {
  TempFolder folder;
  const std::wstring document = folder.Child(L"letter.doc");
  ASSERT_TRUE(WriteFileBytes(document, "text"));
  shell_answer = false;
  EXPECT_FALSE(OpenDocumentFile(nullptr, document.c_str()));
  // The count shows that the handler was asked, so the false came from its answer and not from an
  // earlier check.
  EXPECT_EQ(opened.size(), 1u);
}

}  // namespace
