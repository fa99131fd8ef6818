#include "services/folder_listing.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>

#include "tests/services/file_tree.h"
#include "tests/support/unix_link.h"

namespace {

class FolderListingTest : public testing::Test {
 protected:
  void SetUp() override {
    tree_.Make({L"a.txt", L"hidden.txt", L"b.log", L"sub\\c.txt", L".git\\", L"x.txt\\"});
    SetFileAttributesW(tree_.Path(L"hidden.txt"), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  }

  // The list without its first `kept` entries, sorted.
  static std::vector<CString> Added(std::vector<CString> list, size_t kept) {
    std::vector<CString> added(list.begin() + static_cast<long>(kept), list.end());
    std::sort(added.begin(), added.end());
    return added;
  }

  FileTree tree_;
};

TEST_F(FolderListingTest, ListFilesAppendsMatchingFilesHiddenOnesTooNeverFolders) {
  std::vector<CString> list = {L"kept"};
  EXPECT_TRUE(ListFiles(tree_.Path(), &list, L"*.txt"));
  EXPECT_EQ(list[0], L"kept");
  EXPECT_EQ(Added(list, 1),
            (std::vector<CString>{tree_.Path(L"a.txt"), tree_.Path(L"hidden.txt")}));

  EXPECT_TRUE(ListFiles(tree_.Path() + L"\\", &list, L"*.zzz"));
  EXPECT_EQ(list.size(), 3u);
  EXPECT_FALSE(ListFiles(tree_.Path(L"absent"), &list, L"*"));
  EXPECT_EQ(list.size(), 3u);
}

TEST_F(FolderListingTest, ListSubfoldersLeavesOutDotNamesAndLinks) {
  UnixFolderLink link(tree_.Path(L"link").str(), tree_.Path(L"sub").str());
  ASSERT_TRUE(link.made());
  std::vector<CString> list;
  EXPECT_TRUE(ListSubfolders(tree_.Path(), &list, L"*"));
  std::sort(list.begin(), list.end());
  EXPECT_EQ(list, (std::vector<CString>{tree_.Path(L"sub"), tree_.Path(L"x.txt")}));
  EXPECT_FALSE(ListSubfolders(tree_.Path(L"absent"), &list, L"*"));
}

}  // namespace
