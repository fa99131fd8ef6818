/*
 * Checks the listing and the clearing of Word's recent files against a test server registered in
 * Word's place. Each server starts with a set of files and logs the calls made to it, so the tests
 * compare both the result and the log, down to the arguments of Quit. Failures are set after the
 * server is built and before the function under test is called.
 */
#include "cleaners/system/word_recent_files.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/word_server.h"

namespace {

using Lines = std::vector<std::wstring>;

// An empty log gives an empty string, so a run that made no calls fails the comparison instead of
// calling back() on an empty vector.
std::wstring Last(const Lines& lines) { return lines.empty() ? L"" : lines.back(); }

// Matches whole lines, arguments included: "Item(1)" and "Item(2)" are counted apart.
size_t CountOf(const Lines& lines, const std::wstring& line) {
  return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

TEST(WordRecentFilesTest, ListsWordsFilesWithFullPathsAndQuitsWithoutArguments) {
  // Each entry is "folder|name"; the listing has to join the parts with a backslash, so
  // "D:\other|notes.rtf" comes back as the path "D:\other\notes.rtf".
  TestWordServer word({L"C:\\qe-missing|letter.doc", L"D:\\other|notes.rtf"});
  ASSERT_TRUE(word.registered());
  RecentDocList docs;
  EXPECT_TRUE(ListWordRecentFiles(docs));
  ASSERT_EQ(docs.size(), 2u);
  EXPECT_EQ(docs.front().name, L"letter.doc");
  EXPECT_EQ(docs.front().path, L"C:\\qe-missing\\letter.doc");
  EXPECT_EQ(docs.back().name, L"notes.rtf");
  EXPECT_EQ(docs.back().path, L"D:\\other\\notes.rtf");
  EXPECT_EQ(docs.back().typeName, L"-");  // the file is not there
  EXPECT_TRUE(docs.back().linkPath.IsEmpty());
  const Lines calls = TestWordServer::Calls();
  EXPECT_EQ(calls.front(), L"Create");
  EXPECT_EQ(CountOf(calls, L"Item(2)"), 1u);
  // The listing leaves out all three arguments of Quit, while the clear passes true as the first
  // one.
  EXPECT_EQ(Last(calls), L"Quit(missing,missing,missing)");
  EXPECT_EQ(TestWordServer::Files().size(), 2u);
}

TEST(WordRecentFilesTest, TheClearDeletesUntilTheListIsEmptyAndQuitsSaving) {
  TestWordServer word({L"C:\\a|one.doc", L"C:\\b|two.doc", L"C:\\c|three.doc"});
  ASSERT_TRUE(word.registered());
  EXPECT_TRUE(ClearWordRecentFiles(true));
  EXPECT_EQ(TestWordServer::Files(), Lines{});
  const Lines calls = TestWordServer::Calls();
  EXPECT_EQ(CountOf(calls, L"Delete()"), 3u);
  // Deleting shifts the later files down, so the clear takes item 1 each time: one.doc, two.doc,
  // three.doc. Counting the index up would skip files.
  EXPECT_EQ(CountOf(calls, L"Item(1)"), 3u);
  EXPECT_EQ(Last(calls), L"Quit(true,missing,missing)");
}

TEST(WordRecentFilesTest, ADeleteAnsweringSFalseFailsTheClear) {
  TestWordServer word({L"C:\\a|one.doc"});
  ASSERT_TRUE(word.registered());
  // S_FALSE passes the SUCCEEDED test, yet the file stays in the list. The clear has to treat it
  // as a failure and stop after this one Delete, since repeating until the list is empty would
  // never end.
  TestWordServer::SetDeleteResult(S_FALSE);
  EXPECT_FALSE(ClearWordRecentFiles(true));
  EXPECT_EQ(TestWordServer::Files().size(), 1u);
  EXPECT_EQ(CountOf(TestWordServer::Calls(), L"Delete()"), 1u);
}

TEST(WordRecentFilesTest, AFailedCallOnceWordRunsFailsTheClearAndWordIsLeftAsItIs) {
  // One pass for each member the clear depends on, each with a new server that holds one file.
  for (const wchar_t* member : {L"Count", L"Item", L"Delete", L"RecentFiles"}) {
    TestWordServer word({L"C:\\a|one.doc"});
    ASSERT_TRUE(word.registered());
    TestWordServer::SetFailing(member);
    EXPECT_FALSE(ClearWordRecentFiles(true)) << member;
    EXPECT_EQ(CountOf(TestWordServer::Calls(), L"Quit(true,missing,missing)"), 0u) << member;
  }
}

TEST(WordRecentFilesTest, AFailureWhileListingKeepsWhatCameAndStillQuits) {
  TestWordServer word({L"C:\\a|one.doc", L"C:\\b|two.doc"});
  ASSERT_TRUE(word.registered());
  // The name fails on the first file already, so no half-filled entry may reach the list; the
  // listing itself still returns true.
  TestWordServer::SetFailing(L"Name");
  RecentDocList docs;
  EXPECT_TRUE(ListWordRecentFiles(docs));
  EXPECT_TRUE(docs.empty());
  EXPECT_EQ(Last(TestWordServer::Calls()), L"Quit(missing,missing,missing)");
}

// Word that cannot start has nothing to clear when the scan listed nothing;
// entries the scan listed stay, and the clear fails.
TEST(WordRecentFilesTest, WithoutWordNothingIsListedAndTheClearFailsOnlyWhatWasListed) {
  RemoveWordServer();
  RecentDocList docs;
  EXPECT_TRUE(ListWordRecentFiles(docs));
  EXPECT_TRUE(docs.empty());
  EXPECT_TRUE(ClearWordRecentFiles(false));
  EXPECT_FALSE(ClearWordRecentFiles(true));
  // Registered, but its library is gone.
  ASSERT_TRUE(RegisterWordServer(L"C:\\qe-missing\\word_test_server.dll", {L"C:\\a|one.doc"}));
  EXPECT_TRUE(ListWordRecentFiles(docs));
  EXPECT_TRUE(docs.empty());
  EXPECT_TRUE(ClearWordRecentFiles(false));
  EXPECT_FALSE(ClearWordRecentFiles(true));
  // The server was registered directly and not through a TestWordServer object, so the test takes
  // the registration away itself.
  RemoveWordServer();
}

}  // namespace
