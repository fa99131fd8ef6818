/*
 * Counts and erases files by folder list and mask list, both joined with "|", in a small tree made
 * for each test. The fixture's wrappers fix the arguments that do not vary and collect results in
 * shared members: running totals for counts and a sink for erasures. Tests therefore read totals
 * that build up over several calls, and compare what is left in the tree with the names they
 * expect. Flat calls come first, then the recursive ones, with links and overlong paths at the
 * end.
 */
#include "services/file_sets.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "engine/progress_reporter.h"
#include "services/overwrite_pass.h"
#include "tests/services/file_tree.h"
#include "tests/services/recording_sink.h"
#include "tests/support/unix_link.h"

namespace {

using Names = std::vector<std::wstring>;

const std::vector<CString> kNone;

class FileSetsTest : public testing::Test {
 protected:
  bool Count(const CString& folders, const CString& masks, const std::vector<CString>& vector = {},
             bool use_masks = false) {
    return CountFiles(folders, {}, vector, masks, use_masks, &count_, &bytes_);
  }
  bool Erase(const CString& folders, const CString& masks,
             const std::vector<CString>& exclusions = {}, const std::vector<CString>& vector = {},
             bool use_masks = false) {
    return EraseFiles(folders, &restart_, exclusions, vector, masks, use_masks, true, kPatternOnes,
                      nullptr, nullptr, &sink_);
  }
  bool EraseTree(const CString& folders, const CString& masks) {
    return EraseFilesRecursive(folders, &restart_, {}, {}, masks, false, false, kPatternOnes,
                               nullptr, nullptr, &sink_);
  }
  // Gives full paths, so {A, B} becomes the path of A, a bar and the path of B. An empty name
  // stands for the root of the tree itself.
  CString Folders(std::initializer_list<const wchar_t*> names) {
    CString list;
    for (const wchar_t* name : names) list += (list.IsEmpty() ? L"" : L"|") + tree_.Path(name);
    return list;
  }

  FileTree tree_;
  int32_t count_ = 5;  // counts are added to, never reset
  // Starts above zero so that a call that set the total instead of adding to it would show: two
  // files of 10 bytes must give 27, not 20.
  uint64_t bytes_ = 7;
  bool restart_ = false;
  RecordingSink sink_;
};

TEST_F(FileSetsTest, CountStopsAtAMaskWithoutMatchEraseGoesOn) {
  tree_.Make({L"A\\x.tmp", L"A\\y.tmp", L"A\\z.txt", L"B\\w.txt"});
  // B has no match, which fails the whole count and leaves both totals as they were, although A
  // holds two matching files.
  EXPECT_FALSE(Count(Folders({L"A", L"B"}), L"*.tmp"));
  EXPECT_EQ(count_, 5);
  EXPECT_EQ(bytes_, 7u);
  // A folder that does not exist is passed over, unlike one without a match, so A's two files are
  // added: 5 + 2 and 7 + 20.
  EXPECT_TRUE(Count(Folders({L"absent", L"A"}), L"*.tmp"));
  EXPECT_EQ(count_, 7);
  EXPECT_EQ(bytes_, 27u);

  // The same folders that failed the count: erasing goes past B and still reports success.
  EXPECT_TRUE(Erase(Folders({L"A", L"B"}), L"*.tmp"));
  EXPECT_EQ(tree_.Left(), (Names{L"A\\", L"A\\z.txt", L"B\\", L"B\\w.txt"}));
  EXPECT_EQ(sink_.ErasedTotal().count, 2);
  EXPECT_FALSE(restart_);
}

TEST_F(FileSetsTest, AFileOfTwoMasksCountsTwiceButIsErasedOnce) {
  tree_.Make({L"a.txt", L"b.txt", L"ab.log"});
  // *.txt finds a.txt and b.txt, a* finds a.txt and ab.log: four hits on three files.
  EXPECT_TRUE(Count(tree_.Path(), L"*.txt|a*"));
  EXPECT_EQ(count_, 5 + 4);
  // With the folder listed twice as well, the same files come up again and again, yet each must
  // reach the sink once.
  EXPECT_TRUE(Erase(tree_.Path() + L"|" + tree_.Path(), L"*.txt|a*"));
  EXPECT_EQ(sink_.ErasedTotal().count, 3);
  EXPECT_EQ(sink_.ErasedTotal().bytes, 3 * FileTree::kFileSize);
  EXPECT_TRUE(tree_.Left().empty());
}

// Two names that differ only in case, made where the folder tells case apart
// as a Unix folder does, are two files: both are counted and both erased. The
// same files listed through the folder named in another case are erased once.
TEST_F(FileSetsTest, NamesThatDifferOnlyInCaseAreTwoFiles) {
  // Made under unlike names first, because Windows by default ignores case and would take the
  // second name for the first file. The renames on the Unix side then bring the two names
  // together.
  tree_.Make({L"erase\\1.tmp", L"erase\\2.tmp"});
  ASSERT_TRUE(
      RenameOnUnixSide(tree_.Path(L"erase\\1.tmp").str(), tree_.Path(L"erase\\Trace.log").str()));
  ASSERT_TRUE(
      RenameOnUnixSide(tree_.Path(L"erase\\2.tmp").str(), tree_.Path(L"erase\\trace.log").str()));
  EXPECT_TRUE(Count(tree_.Path(L"erase"), L"*.log"));
  EXPECT_EQ(count_, 5 + 2);
  EXPECT_TRUE(Erase(tree_.Path(L"erase") + L"|" + tree_.Path(L"ERASE"), L"*.log"));
  EXPECT_EQ(tree_.Left(), Names{L"erase\\"});
  EXPECT_EQ(sink_.ErasedTotal().count, 2);
  EXPECT_EQ(sink_.ErasedTotal().bytes, 2 * FileTree::kFileSize);
}

TEST_F(FileSetsTest, MaskVectorStandsInForEachMaskWhenSwitchedOn) {
  tree_.Make({L"a.txt", L"b.log"});
  // With the switch on, the masks' own text is not used: *.txt would find a.txt, but the empty
  // vector gives nothing to match. That is still a success, unlike a plain mask without a match.
  EXPECT_TRUE(Count(tree_.Path(), L"*.txt", {}, true));
  EXPECT_EQ(count_, 5);
  // The vector is searched once for each of the two masks, so b.log counts twice: 5 + 2.
  EXPECT_TRUE(Count(tree_.Path(), L"*.txt|x", {L"*.log"}, true));
  EXPECT_EQ(count_, 7);
  // An empty folder list leaves nothing to search and succeeds.
  EXPECT_TRUE(Count(L"", L"*"));
  // Erases nothing, again for want of a vector; the next call takes b.log through the vector and
  // leaves a.txt although the mask names it.
  EXPECT_TRUE(Erase(tree_.Path(), L"*.txt", {}, {}, true));
  EXPECT_TRUE(Erase(tree_.Path(), L"*.txt", {}, {L"*.log"}, true));
  EXPECT_EQ(tree_.Left(), Names{L"a.txt"});
}

// Exclusions compare case: INDEX.DAT spares neither index.dat. One of the two files is hidden, to
// show that hidden files are spared and erased like others.
TEST_F(FileSetsTest, ExclusionsSpareExactNamesHiddenOnesToo) {
  struct Case {
    std::vector<CString> exclusions;
    Names left;
  } cases[] = {
      {{L"index.dat"}, {L"A\\", L"A\\index.dat", L"B\\", L"B\\index.dat"}},
      {{L"INDEX.DAT"}, {L"A\\", L"B\\"}},
  };
  for (const Case& c : cases) {
    tree_.Make({L"A\\index.dat", L"A\\other.dat", L"B\\index.dat", L"B\\x"});
    SetFileAttributesW(tree_.Path(L"A\\index.dat"), FILE_ATTRIBUTE_HIDDEN);
    EXPECT_TRUE(Erase(Folders({L"A", L"B"}), L"*", c.exclusions));
    EXPECT_EQ(tree_.Left(), c.left);
  }
}

TEST_F(FileSetsTest, TreeEraseRemovesEveryEmptiedSubfolderDotNamesTooButNotTheTop) {
  tree_.Make({L"top.txt", L"s1\\a.txt", L"s1\\s2\\b.txt", L".cache\\c.txt", L"empty\\"});
  // The absent folder comes first to show that it does not keep the root after it from being
  // erased.
  EXPECT_TRUE(EraseTree(Folders({L"absent", L""}), L"*"));
  EXPECT_TRUE(tree_.Left().empty());
  EXPECT_NE(GetFileAttributesW(tree_.Path()), INVALID_FILE_ATTRIBUTES);
  // Four files and the four subfolders s1, s1\s2, .cache and empty; only the files add bytes.
  EXPECT_EQ(sink_.ErasedTotal().count, 4 + 4);
  EXPECT_EQ(sink_.ErasedTotal().bytes, 4 * FileTree::kFileSize);
  int folders = 0;
  // A removed folder is reported as a count of 1 with no bytes, which no file here can look like,
  // since each holds 10 bytes.
  for (const EraseTally& tally : sink_.erased) folders += tally.count == 1 && tally.bytes == 0;
  EXPECT_EQ(folders, 4);
}

TEST_F(FileSetsTest, TreeEraseWithAMaskKeepsFoldersThatStillHoldFiles) {
  tree_.Make({L"a.log", L"a.txt", L"s1\\b.log", L"s1\\keep.txt", L"s2\\c.log", L"s3\\"});
  // s2 goes because its only file matched, and s3 goes although it was empty from the start; s1
  // stays for keep.txt.
  EXPECT_TRUE(EraseTree(tree_.Path(), L"*.log"));
  EXPECT_EQ(tree_.Left(), (Names{L"a.txt", L"s1\\", L"s1\\keep.txt"}));
}

TEST_F(FileSetsTest, TreeCountCountsEachMatchOnceDotFoldersIncluded) {
  tree_.Make({L"a.tmp", L"b.log", L"c.txt", L"s\\d.tmp", L"s\\e.log", L".d\\f.log", L".d\\g.tmp"});
  EXPECT_TRUE(
      CountFilesRecursive(tree_.Path(), {}, {}, L"*.tmp|*.log", false, &count_, &bytes_, nullptr));
  // Two matches each in the root, in s and in .d; c.txt fits neither mask.
  EXPECT_EQ(count_, 5 + 6);
  EXPECT_EQ(bytes_, 7 + 6 * FileTree::kFileSize);
}

TEST_F(FileSetsTest, FolderLinkIsNeitherDescendedIntoNorCounted) {
  tree_.Make({L"erase\\sub\\a.txt", L"erase\\b.txt", L"outside\\keep.txt"});
  UnixFolderLink link(tree_.Path(L"erase\\link").str(), tree_.Path(L"outside").str());
  ASSERT_TRUE(link.made());
  EXPECT_TRUE(
      CountFilesRecursive(tree_.Path(L"erase"), {}, {}, L"*", false, &count_, &bytes_, nullptr));
  // Only sub\a.txt and b.txt count; keep.txt, which can also be reached through the link, must
  // not.
  EXPECT_EQ(count_, 5 + 2);
  EXPECT_TRUE(EraseTree(tree_.Path(L"erase"), L"*"));
  Names left = tree_.Left();
  // Looked up by its real path: had the erase gone through the link, the file would be missing
  // here.
  EXPECT_EQ(std::count(left.begin(), left.end(), L"outside\\keep.txt"), 1);
  EXPECT_EQ(std::count(left.begin(), left.end(), L"erase\\sub\\"), 0);
  EXPECT_EQ(std::count(left.begin(), left.end(), L"erase\\b.txt"), 0);
}

TEST_F(FileSetsTest, PathsPastTheSearchLimitAreLeftAndFailTheErase) {
  tree_.Make({L"short.txt", L"d1\\"});
  std::wstring d1 = tree_.Path(L"d1").str();
  // Folder, backslash and name come to 261 characters whatever the length of the temporary path,
  // which is over MAX_PATH (260).
  std::wstring long_file = d1 + L"\\" + std::wstring(260 - d1.size(), L'f');
  std::wstring long_folder = d1 + L"\\" + std::wstring(260 - d1.size(), L'd');
  ASSERT_TRUE(WriteFileBytes(long_file, "x"));
  ASSERT_TRUE(CreateDirectoryW(long_folder.c_str(), nullptr));
  // The failure does not stop the rest: short.txt is still erased, while d1 has to stay because it
  // is not empty.
  EXPECT_FALSE(EraseTree(tree_.Path(), L"*"));
  EXPECT_EQ(tree_.Left().size(), 3u);  // d1, its long file and long folder
  EXPECT_FALSE(CountFilesRecursive(tree_.Path(), {}, {}, L"*", false, &count_, &bytes_, nullptr));
}

}  // namespace
