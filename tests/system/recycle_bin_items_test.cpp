/*
 * Checks which paths count as a deleted item's data, which drive an item belongs to, and how
 * overwriting, deletion and counting fit together. The first tests feed fixed strings to the two
 * predicates, while later ones place files in bin folders on C: and erase them for real. Where
 * overwriting matters, a reader opened before the erase keeps access to the deleted file's data,
 * so the test can see what was left there. The last test compares the plugin's statistics with its
 * rendered report.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "cleaners/system/recycle_bin.h"
#include "cleaners/system/recycle_bin_items.h"
#include "framework/scoped_handle.h"
#include "services/byte_size.h"
#include "tests/services/recording_sink.h"
#include "tests/support/temp_folder.h"
#include "tests/system/fixture_files.h"
#include "tests/system/recycle_bin_fixture.h"
#include "tests/system/shell_trash.h"

namespace {

TEST(RecycleBinItemsTest, OnlyAPathInsideABinFolderIsTakenForAnItemsData) {
  // Case does not matter, but something must follow the bin folder, so the bare folder is refused
  // with or without its backslash. A ".." part could lead out of the bin, and even the harmless
  // "." is refused. So are network paths and "C:$Recycle.Bin", which is relative to the drive's
  // current folder.
  const struct {
    const wchar_t* path;
    bool inside;
  } cases[] = {
      {L"C:\\$Recycle.Bin\\S-1-5-21-1000\\$RAB12CD.txt", true},
      {L"d:\\$RECYCLE.BIN\\S-1-5-21-1000\\$R1", true},
      {L"C:\\RECYCLER\\S-1-5-21-1000\\Dc1.txt", true},
      {L"C:\\Recycled\\Dc2.doc", true},
      {L"C:\\$Recycle.Bin", false},
      {L"C:\\$Recycle.Bin\\", false},
      {L"C:\\docs\\a.txt", false},
      {L"a.txt", false},
      {L"", false},
      {L"C:\\$Recycle.Bin\\..\\Windows\\win.ini", false},
      {L"C:\\$Recycle.Bin\\S-1\\.\\x", false},
      {L"\\\\server\\share\\$Recycle.Bin\\S-1\\x", false},
      {L"C:$Recycle.Bin\\S-1\\x", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsPathInsideBin(c.path), c.inside) << c.path;
}

TEST(RecycleBinItemsTest, AnItemBelongsToTheDriveItWasDeletedFrom) {
  // Upper and lower case are equal and "C:" needs no backslash, but "CD:\x" shows that comparing
  // the first letter is not enough. An empty location does not match the drive either.
  const struct {
    const wchar_t* location;
    bool of_c;
  } cases[] = {
      {L"C:\\docs", true},  {L"c:\\docs", true}, {L"C:\\", true}, {L"C:", true},
      {L"Z:\\docs", false}, {L"CD:\\x", false},  {L"", false},    {L"\\\\server\\c", false},
  };
  for (const auto& c : cases) {
    RecycleBinItem item;
    item.location = c.location;
    EXPECT_EQ(IsItemOfDrive(item, L"C:\\"), c.of_c) << c.location;
  }
}

TEST_F(RecycleBinTest, TheShellsItemsComeWithTheFolderTheyWereDeletedFrom) {
  Trash(L"one.txt", 100);
  std::vector<RecycleBinItem> items;
  ASSERT_TRUE(ListRecycleBinItems(&items));
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].location.CompareNoCase(files_.path().c_str()), 0) << items[0].location.str();
  // The shell may give no path for the data, which is valid; a path it does give must lie inside a
  // bin folder.
  EXPECT_TRUE(items[0].data.IsEmpty() || IsPathInsideBin(items[0].data)) << items[0].data.str();
}

// Items whose data the shell shows where it keeps, as the NT family from
// Vista on does.
class BinItemDataTest : public RecycleBinTest {
 protected:
  ~BinItemDataTest() override {
    RemoveTree(kBin);
    // RemoveDirectoryW fails on a folder that is not empty, so a bin holding anything else stays.
    RemoveDirectoryW(L"C:\\$Recycle.Bin");  // only when the test made it
  }

  RecycleBinItem Item(const wchar_t* location, const std::wstring& data) {
    return BinItem(location, kBin + data);
  }

  // Ends in a backslash so that item names can be appended directly.
  const std::wstring kBin = L"C:\\$Recycle.Bin\\S-1-5-21-1000\\";
};

TEST_F(BinItemDataTest, TheDataOfEachItemOfTheDriveIsErasedAndCountedOnce) {
  ASSERT_TRUE(WriteFixtureFile(kBin + L"$RAB12.txt", 4096));
  ASSERT_TRUE(WriteFixtureFile(kBin + L"$RCD34\\a.txt", 5));
  ASSERT_TRUE(WriteFixtureFile(kBin + L"$RCD34\\b.txt", 7));
  ASSERT_TRUE(WriteFixtureFile(kBin + L"$RKEEP.txt", 9));
  // A file with another name outside the bin: that name keeps its bytes.
  ASSERT_TRUE(WriteFixtureFile(files_.Child(L"kept.txt"), 30));
  std::string kept = ReadFileBytes(files_.Child(L"kept.txt"));
  // Both names lead to the same data on disk, so overwriting through $RHL.txt would ruin kept.txt
  // as well. The erase may only remove the name in the bin.
  ASSERT_TRUE(
      CreateHardLinkW((kBin + L"$RHL.txt").c_str(), files_.Child(L"kept.txt").c_str(), nullptr));
  // A reader that lets others write and delete sees what the erase left.
  ScopedHandle reader(CreateFileW((kBin + L"$RAB12.txt").c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(reader.IsValid());
  std::vector<RecycleBinItem> items = {Item(L"C:\\docs", L"$RAB12.txt"),
                                       Item(L"C:\\docs", L"$RCD34"), Item(L"C:\\docs", L"$RHL.txt"),
                                       // Gone already, and an item of another drive.
                                       Item(L"C:\\docs", L"$RGONE.txt"),
                                       Item(L"Q:\\docs", L"$RKEEP.txt")};

  RecordingSink sink;
  bool complete = true;
  EXPECT_TRUE(EraseItemData(items, L"C:\\", true, nullptr, &sink, &complete));
  EXPECT_TRUE(complete);
  EraseTally total = sink.ErasedTotal();
  // The file, the folder and the hard link make three. The folder is one item although it holds
  // two files, and neither the item already gone nor the one of drive Q: is counted.
  EXPECT_EQ(total.count, 3);
  // 4096 for the file, 5 + 7 for the folder and 30 for the hard link, whose size counts even
  // though its bytes live on under the other name: 4138 in all.
  EXPECT_EQ(total.bytes, 4096u + 5 + 7 + 30);
  std::string seen(4096, '\0');
  DWORD read = 0;
  ASSERT_TRUE(ReadFile(reader.Get(), seen.data(), 4096, &read, nullptr));
  // A deleted file's name can remain until the last handle to it is closed, so the reader must let
  // go before the names are checked.
  reader.Reset();
  // The fixture files are filled with 'h', so finding 4096 of them would mean that the data was
  // deleted without being overwritten.
  EXPECT_NE(seen, std::string(4096, 'h'));
  for (const wchar_t* name : {L"$RAB12.txt", L"$RCD34", L"$RHL.txt"}) {
    EXPECT_EQ(GetFileAttributesW((kBin + name).c_str()), INVALID_FILE_ATTRIBUTES) << name;
  }
  // The file belongs to an item deleted from Q:, so erasing for C: must leave it whole, although
  // it lies in the bin on C:.
  EXPECT_EQ(ReadFileBytes(kBin + L"$RKEEP.txt"), std::string(9, 'h'));
  EXPECT_EQ(ReadFileBytes(files_.Child(L"kept.txt")), kept);
}

// The shell gives the path of an item's data: the clean overwrites it before
// the shell empties the bin.
TEST_F(BinItemDataTest, TheCleanOverwritesTheShellsItemsBeforeTheEmpty) {
  const std::wstring data = kBin + L"$RAB12.txt";
  ASSERT_TRUE(WriteFixtureFile(data, 4096));
  // Opened before the clean, because afterwards there is no name left to open. Sharing write and
  // delete keeps this handle from blocking the erase.
  ScopedHandle reader(CreateFileW(data.c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(reader.IsValid());
  ListedItems listed({Item(L"C:\\docs", L"$RAB12.txt")});
  RecordingSink sink;
  // The reader keeps the deleted file's name till it lets go, so the item
  // stays listed: the clean's result does not tell here.
  CleanRecycleBin(L"C:\\", true, nullptr, &sink);
  std::string seen(4096, '\0');
  DWORD read = 0;
  ASSERT_TRUE(ReadFile(reader.Get(), seen.data(), 4096, &read, nullptr));
  reader.Reset();
  EXPECT_NE(seen, std::string(4096, 'h'));
  EXPECT_EQ(GetFileAttributesW(data.c_str()), INVALID_FILE_ATTRIBUTES);
  // The item passes through the overwriting and then the emptying of the bin, but must be counted
  // once, with its 4096 bytes.
  EXPECT_EQ(sink.ErasedTotal().count, 1);
  EXPECT_EQ(sink.ErasedTotal().bytes, 4096u);
}

TEST_F(RecycleBinTest, TheReportCountsWhatTheStatisticsCount) {
  // A null unwritten means that the line must be absent from the report. With overwriting on it
  // names 2 items, the trashed files; the third, in the older bin folder, has a known path and is
  // overwritten.
  const struct {
    const wchar_t* overwrite;
    const wchar_t* unwritten;
  } cases[] = {
      {L"", nullptr},
      // The shell gives no path to the trashed files' data here.
      {L"1",
       L"Items deleted without being overwritten (the system does not show where it "
       L"keeps their data): 2"},
  };
  const CString own_root = files_.path().substr(0, 3);
  for (const auto& c : cases) {
    Trash(L"one.txt", 100);
    Trash(L"two.txt", 200);
    // A deleted file in the bin folder of the older layout is overwritten.
    ASSERT_TRUE(WriteFixtureFile(L"C:\\RECYCLER\\S-1-5-21-1000\\Dc1.txt", 10));
    owner_.options[L"Owerwrite"] = c.overwrite;
    ASSERT_EQ(Run(false).result, kResultDone);
    // Both cases share one plugin and each expects a count of 3, so the counts of the first must
    // not run into the second.
    plugin_.ResetLast();
    EXPECT_EQ(Run(true).result, kResultDone);
    PluginStatistics statistics = plugin_.GetStatistics();
    EXPECT_EQ(statistics.LastNum, 3);
    // 100 + 200 for the trashed files and 10 for the one in the older bin folder.
    EXPECT_EQ(statistics.LastSize, 310u);

    ElementRef area = Area();
    ASSERT_EQ(plugin_.RenderReport(area), kViewWritten);
    std::vector<std::wstring> expected = {L"Drive|Size|Items|Result"};
    for (const auto& [root, bin] : plugin_.Volumes()) {
      // The row with 310 B includes the file under C:\RECYCLER, so the temporary folder must be on
      // C: for the sums to agree.
      bool own = root.CompareNoCase(own_root) == 0;
      expected.push_back(root.str() + (own ? L"|310 B|3|Erased" : L"|0 B|0|Erased"));
    }
    // Built from the statistics and not from fixed numbers, so the total row is tied directly to
    // what the plugin counted. Its result cell is empty, which leaves the bar at the end.
    expected.push_back(L"Total|" + FormatByteSize(statistics.LastSize) + L"|" +
                       std::to_wstring(statistics.LastNum) + L"|");
    EXPECT_EQ(Rows(L"RecycleBinReport"), expected);
    ElementRef line = document_->getElementById(L"RecycleBinNotOverwritten");
    // Checks both directions: the line has to be there when items went without overwriting, and
    // must not appear when overwriting was not asked for.
    ASSERT_EQ(line != nullptr, c.unwritten != nullptr) << c.overwrite;
    if (line) {
      EXPECT_EQ(line->get_innerText(), c.unwritten);
    }
  }
}

}  // namespace
