// Links in the Recent folders of Windows and Office: what they point to is
// never written or deleted, and a shortcut's other name keeps its bytes.

#include <gtest/gtest.h>

#include <shlobj.h>

#include "cleaners/system/office_recent_docs.h"
#include "cleaners/system/windows_recent_docs.h"
#include "engine/progress_reporter.h"
#include "engine/stats_sink.h"
#include "tests/support/outside_tree.h"
#include "tests/support/pending_renames.h"
#include "tests/support/unix_link.h"
#include "tests/system/recent_folder_fixture.h"

namespace {

class WindowsRecentDocsLinksTest : public RecentFolderTest {};

// A shortcut's name that links to a shortcut kept elsewhere, a file link and
// links to a folder with a file and to an empty one, with and without
// overwriting: they all stay as they were, and a link left fails the erase.
TEST_F(WindowsRecentDocsLinksTest, LinksInTheRecentFolderLeaveWhatTheyPointTo) {
  OutsideTree outside;
  const std::wstring document = documents_.Child(L"doc.txt");
  const std::wstring kept = documents_.Child(L"kept.lnk");
  ASSERT_TRUE(WriteFileBytes(document, "x"));
  ASSERT_TRUE(SaveShortcut(kept, document));
  const std::string kept_bytes = ReadFileBytes(kept);
  PendingDeletes pending(recent_);
  for (bool overwrite : {true, false}) {
    const std::wstring own = AddLink(L"own", document);
    const std::wstring linked = recent_ + L"\\linked.lnk";
    const std::wstring plain = recent_ + L"\\plain.txt";
    UnixLink shortcut(linked, kept);
    UnixLink file(plain, outside.file());
    UnixLink full(recent_ + L"\\full", outside.full());
    UnixLink empty(recent_ + L"\\empty", outside.empty());
    ASSERT_TRUE(shortcut.made() && file.made() && full.made() && empty.made());
    RecentDocList docs;
    ASSERT_TRUE(ListWindowsRecentDocs(docs, nullptr));
    CStatsAccumulator stats;
    const bool cleared = ClearWindowsRecentDocs(overwrite, docs, nullptr, &stats);
    EXPECT_TRUE(outside.Intact()) << overwrite;
    EXPECT_EQ(ReadFileBytes(kept), kept_bytes);
    EXPECT_FALSE(NameExists(own));
    EXPECT_EQ(cleared, !NameExists(linked) && !NameExists(plain));
  }
  EXPECT_TRUE(pending.Paths().empty());
}

// A Recent folder the user moved elsewhere and left as a link is followed:
// what it holds goes, and the folder it points to stays.
TEST_F(WindowsRecentDocsLinksTest, ARecentFolderThatIsALinkIsFollowed) {
  TempFolder moved;
  RemoveTree(recent_);
  UnixFolderLink link(recent_, moved.path());
  ASSERT_TRUE(link.made());
  const std::wstring document = documents_.Child(L"doc.txt");
  ASSERT_TRUE(WriteFileBytes(document, "x"));
  AddLink(L"own", document);
  ASSERT_TRUE(CreateDirectoryW(moved.Child(L"sub").c_str(), nullptr));
  ASSERT_TRUE(WriteFileBytes(moved.Child(L"sub\\other.txt"), "y"));
  RecentDocList docs;
  ASSERT_TRUE(ListWindowsRecentDocs(docs, nullptr));
  EXPECT_EQ(docs.size(), 1u);
  CStatsAccumulator stats;
  EXPECT_TRUE(ClearWindowsRecentDocs(true, docs, nullptr, &stats));
  EXPECT_EQ(stats.erased.count, 3);
  EXPECT_TRUE(NamesIn(moved.path()).empty());
  EXPECT_TRUE(NameExists(moved.path()));
  EXPECT_EQ(ReadFileBytes(document), "x");
}

// A shortcut with another name elsewhere: that name keeps its bytes, this one
// goes.
TEST_F(WindowsRecentDocsLinksTest, AShortcutWithAnotherNameKeepsThatNamesBytes) {
  const std::wstring document = documents_.Child(L"doc.txt");
  ASSERT_TRUE(WriteFileBytes(document, "x"));
  for (bool overwrite : {true, false}) {
    const std::wstring own = AddLink(L"own", document);
    const std::wstring other = documents_.Child(L"other.lnk");
    ASSERT_TRUE(CreateHardLinkW(other.c_str(), own.c_str(), nullptr));
    const std::string bytes = ReadFileBytes(other);
    RecentDocList docs;
    ASSERT_TRUE(ListWindowsRecentDocs(docs, nullptr));
    CStatsAccumulator stats;
    EXPECT_TRUE(ClearWindowsRecentDocs(overwrite, docs, nullptr, &stats));
    EXPECT_EQ(ReadFileBytes(other), bytes) << overwrite;
    EXPECT_FALSE(NameExists(own));
    ASSERT_TRUE(DeleteFileW(other.c_str()));
  }
}

// The Office Recent folder, which its cleaner always overwrites.
TEST(OfficeRecentLinksTest, LinksAndOtherNamesLeaveWhatTheyHoldAsItWas) {
  wchar_t app_data[MAX_PATH] = L"";
  ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, app_data, CSIDL_APPDATA, TRUE));
  const std::wstring folder = std::wstring(app_data) + L"\\Microsoft\\Office\\Recent";
  SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
  OutsideTree outside;
  TempFolder saved;
  const std::wstring own = folder + L"\\own.lnk";
  const std::wstring other = saved.Child(L"other.lnk");
  ASSERT_TRUE(WriteFileBytes(own, "shortcut bytes"));
  ASSERT_TRUE(CreateHardLinkW(other.c_str(), own.c_str(), nullptr));
  const std::wstring linked = folder + L"\\linked.lnk";
  UnixLink file(linked, outside.file());
  UnixLink full(folder + L"\\full", outside.full());
  UnixLink empty(folder + L"\\empty", outside.empty());
  ASSERT_TRUE(file.made() && full.made() && empty.made());
  CProgressReporter reporter(nullptr, L"", nullptr);
  const bool cleared = ClearOfficeRecentDocs(reporter);
  EXPECT_TRUE(outside.Intact());
  EXPECT_EQ(ReadFileBytes(other), "shortcut bytes");
  EXPECT_FALSE(NameExists(own));
  EXPECT_EQ(cleared, !NameExists(linked));
}

// The Office Recent folder moved elsewhere and left as a link is followed.
TEST(OfficeRecentLinksTest, AnOfficeRecentFolderThatIsALinkIsFollowed) {
  wchar_t app_data[MAX_PATH] = L"";
  ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, app_data, CSIDL_APPDATA, TRUE));
  const std::wstring folder = std::wstring(app_data) + L"\\Microsoft\\Office\\Recent";
  SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
  RemoveTree(folder);
  TempFolder moved;
  ASSERT_TRUE(CreateDirectoryW(moved.Child(L"sub").c_str(), nullptr));
  ASSERT_TRUE(WriteFileBytes(moved.Child(L"own.lnk"), "shortcut bytes"));
  ASSERT_TRUE(WriteFileBytes(moved.Child(L"sub\\other.lnk"), "shortcut bytes"));
  {
    UnixFolderLink link(folder, moved.path());
    ASSERT_TRUE(link.made());
    CProgressReporter reporter(nullptr, L"", nullptr);
    EXPECT_TRUE(ClearOfficeRecentDocs(reporter));
    EXPECT_TRUE(NamesIn(moved.path()).empty());
    EXPECT_TRUE(NameExists(moved.path()));
  }
  SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
}

}  // namespace
