/*
 * Checks the text handling of path lists: splitting at bars, joining a folder with a name, and
 * dropping paths by their file name. JoinPath returns an optional, empty when the result would be
 * too long.
 */
#include "services/path_list.h"

#include <gtest/gtest.h>

namespace {

TEST(SplitBarList, PiecesInOrderEmptyTextHoldsNone) {
  struct Case {
    const wchar_t* list;
    std::vector<CString> pieces;
  } cases[] = {
      {L"", {}},
      {L"C:\\A", {L"C:\\A"}},
      {L"C:\\A|C:\\B", {L"C:\\A", L"C:\\B"}},
      {L"*.txt|", {L"*.txt", L""}},
      {L"|", {L"", L""}},
  };
  // Every bar separates two pieces, so a trailing bar yields an empty last piece.
  for (const Case& c : cases) EXPECT_EQ(SplitBarList(c.list), c.pieces) << c.list;
}

TEST(JoinPath, OneBackslashUnlessTheFolderEndsWithASeparator) {
  struct Case {
    const wchar_t* folder;
    const wchar_t* name;
    const wchar_t* joined;
  } cases[] = {
      {L"C:\\A", L"b.txt", L"C:\\A\\b.txt"}, {L"C:\\A\\", L"b.txt", L"C:\\A\\b.txt"},
      {L"C:\\A/", L"b.txt", L"C:\\A/b.txt"}, {L"", L"b.txt", L"b.txt"},
      {L"C:\\A", L"", L"C:\\A\\"},
  };
  for (const Case& c : cases) {
    std::optional<CString> joined = JoinPath(c.folder, c.name);
    ASSERT_TRUE(joined) << c.folder;
    EXPECT_EQ(*joined, c.joined);
  }
}

TEST(JoinPath, NothingWhenThePathWouldNotFitTheFileSearch) {
  CString folder = CString(L'x', 250);
  // 250 + 1 backslash + 8 is 259 characters, which with the terminating null fills the 260 of
  // MAX_PATH; one more is refused.
  EXPECT_EQ(JoinPath(folder, CString(L'n', 8))->GetLength(), 259);
  EXPECT_FALSE(JoinPath(folder, CString(L'n', 9)));
  EXPECT_FALSE(JoinPath(CString(L'x', 400), L"a"));
}

TEST(RemoveExcludedNames, ComparesTheNameAfterTheLastBackslashExactly) {
  std::vector<CString> paths = {L"C:\\A\\desktop.ini", L"C:\\A\\Desktop.ini", L"desktop.ini",
                                L"C:\\B\\x\\desktop.ini.bak", L"C:\\B\\Thumbs.db"};
  // Case counts, so Desktop.ini stays, and a path without a backslash is compared whole.
  RemoveExcludedNames(&paths, {L"desktop.ini", L"Thumbs.db"});
  EXPECT_EQ(paths, (std::vector<CString>{L"C:\\A\\Desktop.ini", L"C:\\B\\x\\desktop.ini.bak"}));
}

}  // namespace
