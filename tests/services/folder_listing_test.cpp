/*
 * Checks the functions that list one folder: files by mask, subfolders with or without links, raw
 * entries with size and attributes, and the choice of subfolders a walk may enter. Most tests
 * share a tree with hidden, dot-named and misleading names. Lists are appended to and come in the
 * order of the search, so the tests sort them before comparing. The walk test needs no disk, as it
 * hands over entries made by hand.
 */
#include "services/folder_listing.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>

#include "framework/scoped_handle.h"
#include "tests/services/file_tree.h"
#include "tests/support/unix_link.h"

namespace {

class FolderListingTest : public testing::Test {
 protected:
  void SetUp() override {
    // x.txt is a folder although it fits *.txt, so a listing of files that went by the mask alone
    // would be caught.
    tree_.Make({L"a.txt", L"hidden.txt", L"b.log", L"sub\\c.txt", L".git\\", L"x.txt\\"});
    SetFileAttributesW(tree_.Path(L"hidden.txt"), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  }

  // The list without its first `kept` entries, sorted.
  static std::vector<CString> Added(std::vector<CString> list, size_t kept) {
    // The list must hold at least `kept` entries, otherwise the start iterator would lie past the
    // end.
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

  // A trailing backslash on the folder is accepted, and finding no match is a success that adds
  // nothing: the list stays at the kept entry plus two files.
  EXPECT_TRUE(ListFiles(tree_.Path() + L"\\", &list, L"*.zzz"));
  EXPECT_EQ(list.size(), 3u);
  // Only a folder that cannot be listed gives false, and what the caller already has is left as it
  // was.
  EXPECT_FALSE(ListFiles(tree_.Path(L"absent"), &list, L"*"));
  EXPECT_EQ(list.size(), 3u);
}

// Links are left out where others can write, and followed in the user's
// own folders.
TEST_F(FolderListingTest, ListSubfoldersLeavesOutDotNamesAndLinksUnlessFollowed) {
  UnixFolderLink link(tree_.Path(L"link").str(), tree_.Path(L"sub").str());
  ASSERT_TRUE(link.made());
  std::vector<CString> list;
  EXPECT_TRUE(ListSubfolders(tree_.Path(), &list, L"*"));
  std::sort(list.begin(), list.end());
  EXPECT_EQ(list, (std::vector<CString>{tree_.Path(L"sub"), tree_.Path(L"x.txt")}));
  EXPECT_FALSE(ListSubfolders(tree_.Path(L"absent"), &list, L"*"));
  // Needed because ListSubfolders adds to the list and would repeat the names found before.
  list.clear();
  EXPECT_TRUE(ListSubfolders(tree_.Path(), &list, L"*", SubfolderLinks::kFollowed));
  std::sort(list.begin(), list.end());
  EXPECT_EQ(list,
            (std::vector<CString>{tree_.Path(L"link"), tree_.Path(L"sub"), tree_.Path(L"x.txt")}));
}

// A walk descends into a folder that is a reparse point of another kind, such
// as a cloud folder, never into a symbolic link, a mount point or a reparse
// point whose tag the listing did not give.
TEST(SubfoldersForWalk, OnlyTheTagsOfLinksMakeALink) {
  constexpr DWORD kPoint = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
  // Each entry gives name, attributes, size and reparse tag. The last one has the reparse
  // attribute but tag 0, and must be treated as a link.
  const std::vector<FolderEntry> entries = {
      {L"plain", FILE_ATTRIBUTE_DIRECTORY, 0, 0},
      {L"cloud", kPoint, 0, IO_REPARSE_TAG_CLOUD_6},
      {L"symlink", kPoint, 0, IO_REPARSE_TAG_SYMLINK},
      {L"junction", kPoint, 0, IO_REPARSE_TAG_MOUNT_POINT},
      {L"untold", kPoint, 0, 0},
  };
  std::vector<Subfolder> subfolders;
  ASSERT_TRUE(SubfoldersForWalk(L"C:\\top", entries, &subfolders));
  std::vector<bool> links;
  for (const Subfolder& subfolder : subfolders) links.push_back(subfolder.link);
  EXPECT_EQ(links, (std::vector<bool>{false, false, true, true, true}));
}

TEST_F(FolderListingTest, EntriesCarryTheSizesAndAttributesOfTheSearch) {
  ScopedHandle big(
      CreateFileW(tree_.Path(L"big.bin"), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
  ASSERT_TRUE(big.IsValid());
  LARGE_INTEGER length{.QuadPart = 5000000000};  // past 32 bits, sparse
  // Moving the end of the file gives it its length without writing the data. A size cut to 32 bits
  // would read 705032704 instead of 5000000000.
  ASSERT_TRUE(SetFilePointerEx(big.Get(), length, nullptr, FILE_BEGIN) && SetEndOfFile(big.Get()));
  // Closed before the listing, because the folder's entry may not show the new size while the file
  // is still open for writing.
  big.Reset();

  std::vector<FolderEntry> entries;
  ASSERT_EQ(ListEntries(tree_.Path(), L"*", &entries), Listing::kFound);
  struct Case {
    const wchar_t* name;
    uint64_t size;
    DWORD attributes;
  } cases[] = {
      {L"a.txt", FileTree::kFileSize, 0},
      {L"hidden.txt", FileTree::kFileSize, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM},
      {L"big.bin", 5000000000, 0},
      {L"sub", 0, FILE_ATTRIBUTE_DIRECTORY},
  };
  for (const Case& c : cases) {
    auto entry = std::find_if(entries.begin(), entries.end(),
                              [&c](const FolderEntry& e) { return e.name == c.name; });
    ASSERT_NE(entry, entries.end()) << c.name;
    EXPECT_EQ(entry->size, c.size) << c.name;
    // Asks only that the named bits are set, as the system may add others such as the archive bit;
    // for the rows with 0 this check therefore says nothing.
    EXPECT_EQ(entry->attributes & c.attributes, c.attributes) << c.name;
  }
}

}  // namespace
