/*
 * Checks DeleteFileAtReboot, which puts a file on the list to be deleted at the next restart and
 * leaves it in place until then. One fixture runs it as the NT family and looks at the system's
 * pending list. The derived fixture overrides the system family and the path of WININIT.INI, then
 * compares that file byte for byte. The files, the INI file and the pending list of a test all
 * hang on one temporary folder, so the folder has to be built first.
 */
#include "services/reboot_delete.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "framework/scoped_handle.h"
#include "services/system_info.h"
#include "tests/support/pending_renames.h"
#include "tests/support/temp_folder.h"

namespace {

class RebootDeleteTest : public testing::Test {
 protected:
  std::wstring MakeFile(const wchar_t* name) {
    std::wstring path = folder_.Child(name);
    EXPECT_TRUE(WriteFileBytes(path, "x"));
    return path;
  }

  // Declared before pending_, which is built from this folder's path; swapping the two would read
  // an unbuilt member.
  TempFolder folder_;
  PendingDeletes pending_{folder_.path()};
};

TEST_F(RebootDeleteTest, NtFamilyListsTheFileForTheSystemAndNeverAMissingOne) {
  std::wstring path = MakeFile(L"in use.txt");
  EXPECT_TRUE(DeleteFileAtReboot(path.c_str()));
  // One missing name is in a folder that exists, the next in a folder that does not; both must be
  // refused and leave no entry in the list checked below.
  EXPECT_FALSE(DeleteFileAtReboot(folder_.Child(L"absent.txt").c_str()));
  EXPECT_FALSE(DeleteFileAtReboot(folder_.Child(L"absent\\x.txt").c_str()));
  EXPECT_EQ(pending_.Paths(), std::vector<std::wstring>{path});
  EXPECT_EQ(ReadFileBytes(path), "x");
}

// Both overrides outlive a single test, so TearDown takes them back. wininit_ can use folder_ in
// its initializer because the base class is built first.
class WininitTest : public RebootDeleteTest {
 protected:
  void SetUp() override {
    SetWindowsNTOverride(false);
    SetWininitPathOverride(wininit_.c_str());
  }
  void TearDown() override {
    SetWindowsNTOverride(std::nullopt);
    SetWininitPathOverride(L"");
  }

  // The file must exist, since GetShortPathNameA looks it up on disk. When a call fails the zeroed
  // buffer is returned as an empty string.
  static std::string ShortPath(const std::wstring& path) {
    char narrow[MAX_PATH] = "";
    WideCharToMultiByte(CP_ACP, 0, path.c_str(), -1, narrow, MAX_PATH, nullptr, nullptr);
    char short_path[MAX_PATH] = "";
    GetShortPathNameA(narrow, short_path, MAX_PATH);
    return short_path;
  }

  std::wstring wininit_ = folder_.Child(L"WININIT.INI");
};

TEST_F(WininitTest, OtherFamilyAddsTheShortPathBelowTheRenameHeader) {
  std::wstring first = MakeFile(L"first long name.txt");
  std::wstring second = MakeFile(L"second long name.txt");
  std::string first_line = "nul = " + ShortPath(first) + "\r\n";
  std::string second_line = "nul = " + ShortPath(second) + "\r\n";
  // An empty short path would make the expected entry a bare "nul = ", so the test stops here.
  ASSERT_NE(ShortPath(first), "");

  EXPECT_TRUE(DeleteFileAtReboot(first.c_str()));
  EXPECT_EQ(ReadFileBytes(wininit_), "[rename]\r\n" + first_line);

  // The new entry goes directly below the header, ahead of the older one. The "%s" in the other
  // section has to come back unchanged, which it would not if the file's text were used as a
  // format.
  ASSERT_TRUE(WriteFileBytes(wininit_, "[x]\r\ny=100%s\r\n[rename]\r\n" + first_line));
  EXPECT_TRUE(DeleteFileAtReboot(second.c_str()));
  EXPECT_EQ(ReadFileBytes(wininit_), "[x]\r\ny=100%s\r\n[rename]\r\n" + second_line + first_line);

  // The header is matched with its case: "[Rename]" does not count, so a new "[rename]" section is
  // added at the end.
  ASSERT_TRUE(WriteFileBytes(wininit_, "[Rename]\r\n" + first_line));
  EXPECT_TRUE(DeleteFileAtReboot(second.c_str()));
  EXPECT_EQ(ReadFileBytes(wininit_), "[Rename]\r\n" + first_line + "[rename]\r\n" + second_line);
  EXPECT_TRUE(pending_.Paths().empty());
}

TEST_F(WininitTest, NothingIsWrittenForAMissingFileOrAFileThatCannotBeRead) {
  EXPECT_FALSE(DeleteFileAtReboot(folder_.Child(L"absent.txt").c_str()));
  // A path whose short form is still too long for an entry.
  std::wstring deep = folder_.path();
  // Thirty parts of nine characters add 270, more than MAX_PATH (260), and eight-letter names have
  // no shorter form to fall back on.
  for (int i = 0; i < 30; ++i) {
    deep += L"\\aaaaaaaa";
    ASSERT_TRUE(CreateDirectoryW(deep.c_str(), nullptr));
  }
  ASSERT_TRUE(WriteFileBytes(deep + L"\\x.txt", "x"));
  EXPECT_FALSE(DeleteFileAtReboot((deep + L"\\x.txt").c_str()));
  EXPECT_EQ(GetFileAttributesW(wininit_.c_str()), INVALID_FILE_ATTRIBUTES);
  // The deep tree has to go before the listing at the end, which expects two names in the folder.
  RemoveTree(folder_.Child(L"aaaaaaaa"));

  std::wstring file = MakeFile(L"file.txt");
  ASSERT_TRUE(WriteFileBytes(wininit_, "[rename]\r\nnul = C:\\KEEP.TXT\r\n"));
  {
    // Share mode 0 makes every other open of the INI file fail while the handle lives. The block
    // closes it before the content is read back.
    ScopedHandle holder(
        CreateFileW(wininit_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(holder.IsValid());
    EXPECT_FALSE(DeleteFileAtReboot(file.c_str()));
  }
  EXPECT_EQ(ReadFileBytes(wininit_), "[rename]\r\nnul = C:\\KEEP.TXT\r\n");
  // No temporary file is left beside it.
  EXPECT_EQ(NamesIn(folder_.path()), (std::vector<std::wstring>{L"WININIT.INI", L"file.txt"}));
}

}  // namespace
