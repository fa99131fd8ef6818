/*
 * Checks that replacing a file's contents leaves just that file in its folder, and that the search
 * for a free name goes on only after errors that mean the name is taken. The second test scripts
 * those errors through the callback and creates no file.
 */
#include "services/file_replace.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace {

TEST(FileReplaceTest, ReplacesTheContentsAndLeavesNoOtherFile) {
  TempFolder folder;
  const std::wstring path = folder.Child(L"cookies.txt");
  ASSERT_TRUE(WriteFileBytes(path, "old bytes"));
  EXPECT_TRUE(ReplaceFileContents(path.c_str(), "new"));
  EXPECT_EQ(ReadFileBytes(path), "new");
  EXPECT_EQ(NamesIn(folder.path()), std::vector<std::wstring>{L"cookies.txt"});
}

TEST(FileReplaceTest, AFreeNameIsSoughtOnlyPastTakenNames) {
  struct Case {
    std::vector<DWORD> failures;  // the errors of the tries before the last
    bool made;
    size_t tries;
  };
  const Case cases[] = {
      {{}, true, 1},
      {{ERROR_FILE_EXISTS, ERROR_ALREADY_EXISTS}, true, 3},
      {{ERROR_ACCESS_DENIED}, false, 1},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    std::set<std::wstring> tried;
    size_t calls = 0;
    CString name = MakeWithFreeName(folder.path().c_str(), L"qe", [&](const wchar_t* candidate) {
      tried.insert(candidate);
      if (calls < c.failures.size()) {
        // The callback can only return false, so the last error is what tells a taken name from a
        // real failure. With two "exists" errors the third try succeeds, giving 3 calls; access
        // denied ends the search after 1.
        SetLastError(c.failures[calls++]);
        return false;
      }
      ++calls;
      return true;
    });
    EXPECT_EQ(!name.IsEmpty(), c.made);
    EXPECT_EQ(calls, c.tries);
    EXPECT_EQ(tried.size(), calls);  // each try a new name
    const std::wstring prefix = folder.Child(L"qe");
    if (c.made) {
      EXPECT_EQ(name.Left(static_cast<int>(prefix.size())), prefix.c_str());
    }
    EXPECT_TRUE(NamesIn(folder.path()).empty());  // no placeholder made
  }
}

}  // namespace
