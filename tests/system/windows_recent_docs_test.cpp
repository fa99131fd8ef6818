/*
 * Runs the listing and the clearing of the Windows Recent folder on real shortcuts in the
 * fixture's recent_ folder. A RecentDocList links the two: ListWindowsRecentDocs fills it, and the
 * same list is handed to ClearWindowsRecentDocs, so links have to be made before the listing and
 * sizes read before the clear. The tests then compare what is left on disk, the stats and the
 * deletes pending for a restart with what they set up.
 */
#include "cleaners/system/windows_recent_docs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "cleaners/system/shell_type_name.h"
#include "engine/progress_reporter.h"
#include "engine/stats_sink.h"
#include "framework/scoped_handle.h"
#include "services/folder_listing.h"
#include "tests/support/pending_renames.h"
#include "tests/system/recent_folder_fixture.h"

namespace {

// A failed lookup gives "(none)" and not an empty string, so it can't pass for the empty type
// expected of a shortcut whose target is gone.
std::wstring TypeOf(const std::wstring& path) {
  CString type;
  return GetShellTypeName(path.c_str(), true, &type) ? type.str() : L"(none)";
}

// The size comes from reading the file, so it has to be taken while the file still exists and can
// be opened.
uint64_t SizeOf(const std::wstring& path) { return ReadFileBytes(path).size(); }

bool Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Names in the folder, subfolders included, "." and ".." left out.
std::vector<std::wstring> FolderContent(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW data;
  ScopedFindHandle find(FindFirstFileW((folder + L"\\*").c_str(), &data));
  // A missing folder gives the same empty result as an empty one, so a caller that needs the
  // folder itself to remain has to check that separately.
  if (!find.IsValid()) return names;
  do {
    std::wstring name = data.cFileName;
    if (name != L"." && name != L"..") names.push_back(name);
  } while (FindNextFileW(find.Get(), &data));
  std::sort(names.begin(), names.end());
  return names;
}

class WindowsRecentDocsTest : public RecentFolderTest {};

TEST_F(WindowsRecentDocsTest, ListsTheShortcutsWithTheirTargetsAndErasesTheWholeFolder) {
  const std::wstring document = documents_.Child(L"report.txt");
  const std::wstring gone = documents_.Child(L"gone.xls");
  const std::wstring folder = documents_.Child(L"Folder");
  ASSERT_TRUE(WriteFileBytes(document, "text"));
  ASSERT_TRUE(WriteFileBytes(gone, "gone"));
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  struct Expected {
    std::wstring path;
    std::wstring type;
    std::wstring link;
  };
  // Building the map also saves the links: AddLink runs in the initializers, while all three
  // targets still exist. The key is the shortcut's name without ".lnk", which is how the list is
  // expected to name it.
  std::map<std::wstring, Expected> expected = {
      {L"report & co", {document, TypeOf(document), AddLink(L"report & co", document)}},
      {L"gone", {gone, L"", AddLink(L"gone", gone)}},
      {L"folder", {folder, TypeOf(folder), AddLink(L"folder", folder)}},
  };
  // Deleted only after its link was saved. The listing must still give the path held in the
  // shortcut, with an empty type name.
  ASSERT_TRUE(DeleteFileW(gone.c_str()));
  // Neither a plain file nor a subfolder is listed; the erase takes both.
  ASSERT_TRUE(WriteFileBytes(recent_ + L"\\plain.txt", "12345"));
  ASSERT_TRUE(CreateDirectoryW((recent_ + L"\\sub").c_str(), nullptr));
  AddLink(L"sub\\inner", document);

  RecentDocList docs;
  ASSERT_TRUE(ListWindowsRecentDocs(docs, nullptr));
  ASSERT_EQ(docs.size(), expected.size());
  uint64_t link_bytes = 0;
  for (const RecentDoc& doc : docs) {
    auto found = expected.find(doc.name.str());
    ASSERT_NE(found, expected.end()) << doc.name.str();
    EXPECT_EQ(doc.path, found->second.path.c_str());
    EXPECT_EQ(doc.typeName, found->second.type.c_str()) << doc.name.str();
    EXPECT_EQ(doc.linkPath, found->second.link.c_str());
    link_bytes += SizeOf(found->second.link);
  }
  // The 5 is the length of "12345" in plain.txt. The subfolder counts as an erased item but adds
  // no bytes, and the targets in documents_ add nothing as they stay.
  const uint64_t other_bytes = 5 + SizeOf(recent_ + L"\\sub\\inner.lnk");

  CStatsAccumulator stats;
  EXPECT_TRUE(ClearWindowsRecentDocs(true, docs, nullptr, &stats));
  EXPECT_EQ(FolderContent(recent_), std::vector<std::wstring>{});
  EXPECT_TRUE(Exists(recent_));
  EXPECT_TRUE(Exists(document));
  EXPECT_TRUE(Exists(folder));
  // Three links, the plain file, the inner link and its folder.
  EXPECT_EQ(stats.erased.count, 6);
  EXPECT_EQ(stats.erased.bytes, link_bytes + other_bytes);
  EXPECT_EQ(stats.failed.count, 0);
}

TEST_F(WindowsRecentDocsTest, AnEmptyFolderListsNothing) {
  RecentDocList docs;
  EXPECT_TRUE(ListWindowsRecentDocs(docs, nullptr));
  EXPECT_TRUE(docs.empty());
  // Reporter and stats sink are both null here, and having nothing to clear counts as success.
  EXPECT_TRUE(ClearWindowsRecentDocs(true, docs, nullptr, nullptr));
}

// Says cancelled from the start; counts its reports.
class CancelledReporter : public CProgressReporter {
 public:
  CancelledReporter() : CProgressReporter(nullptr, L"", nullptr) {}
  bool Report(const wchar_t*, int, int) override {
    ++reports;
    return true;
  }
  // True for the whole run, so the place where the clear stops shows when it asks, not when the
  // cancel came.
  bool IsCancelled() override { return true; }
  int reports = 0;
};

TEST_F(WindowsRecentDocsTest, ACancelBeforeTheFiftyFirstShortcutLeavesTheRest) {
  const std::wstring document = documents_.Child(L"doc.txt");
  ASSERT_TRUE(WriteFileBytes(document, "x"));
  // Saving costs; copies of one saved link are the same link.
  const std::wstring first = AddLink(L"link000", document);
  // Starts at 1 because AddLink already made link000; the copies run from link001 to link119, 120
  // shortcuts in all.
  for (int i = 1; i < 120; ++i) {
    wchar_t name[32];
    swprintf(name, 32, L"\\link%03d.lnk", i);
    ASSERT_TRUE(CopyFileW(first.c_str(), (recent_ + name).c_str(), FALSE));
  }
  RecentDocList docs;
  ASSERT_TRUE(ListWindowsRecentDocs(docs, nullptr));
  ASSERT_EQ(docs.size(), 120u);

  CancelledReporter reporter;
  CStatsAccumulator stats;
  // A cancelled clear still returns true. Although the cancel stands from the start, 50 shortcuts
  // go and one report is made before it takes effect; 120 - 50 = 70 stay, so the pass over the
  // rest of the folder must not run either.
  EXPECT_TRUE(ClearWindowsRecentDocs(true, docs, &reporter, &stats));
  EXPECT_EQ(reporter.reports, 1);
  EXPECT_EQ(stats.erased.count, 50);
  EXPECT_EQ(FolderContent(recent_).size(), 70u);
  // The ones left are the ones after the fiftieth in list order.
  auto doc = docs.begin();
  // The iterator moves along with i, so the check follows the order of the list and not that of
  // the names: the entry at index 49 is gone, the one at index 50 is still there.
  for (int i = 0; i < 120; ++i, ++doc) {
    EXPECT_EQ(Exists(doc->linkPath.str()), i >= 50) << i;
  }
}

TEST_F(WindowsRecentDocsTest, AShortcutLeftForTheRestartIsAFailureWithItsSize) {
  const std::wstring document = documents_.Child(L"doc.txt");
  ASSERT_TRUE(WriteFileBytes(document, "x"));
  const std::wstring link = AddLink(L"held", document);
  // Read before the file is held below with a share mode of 0, which would make opening it again
  // fail.
  const uint64_t size = SizeOf(link);
  RecentDocList docs;
  ASSERT_TRUE(ListWindowsRecentDocs(docs, nullptr));
  ASSERT_EQ(docs.size(), 1u);
  PendingDeletes pending(recent_);
  // Held open without sharing: it can only be deleted at the restart.
  ScopedHandle held(CreateFileW(link.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(held.IsValid());
  CStatsAccumulator stats;
  EXPECT_FALSE(ClearWindowsRecentDocs(true, docs, nullptr, &stats));
  // The shortcut counts as one failure with its full size, even though both the shortcut pass and
  // the folder pass try it.
  EXPECT_EQ(stats.failed.count, 1);
  EXPECT_EQ(stats.failed.bytes, size);
  EXPECT_EQ(stats.erased.count, 0);
  // The folder pass schedules it once more.
  const std::vector<std::wstring> paths = pending.Paths();
  // The same path can be pending more than once, so the test asks for at least one entry and that
  // each names the link, not for an exact number.
  EXPECT_FALSE(paths.empty());
  for (const std::wstring& path : paths) EXPECT_EQ(path, link);
}

}  // namespace
