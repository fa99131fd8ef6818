#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "cleaners/system/recycle_bin.h"
#include "services/log.h"
#include "tests/services/recording_sink.h"
#include "tests/support/outside_tree.h"
#include "tests/support/temp_folder.h"
#include "tests/support/unix_link.h"
#include "tests/system/fixture_files.h"
#include "tests/system/recycle_bin_fixture.h"
#include "tests/system/shell_trash.h"

namespace {

// A deleted file that is a link to a file elsewhere: that file keeps its
// bytes, overwrite or not.
TEST_F(RecycleBinTest, ABinFileThatIsALinkLeavesWhatItPointsTo) {
  for (const wchar_t* bin : {L"C:\\RECYCLER\\S-1-5-21-1000\\", L"C:\\Recycled\\"}) {
    OutsideTree outside;
    const std::wstring own = bin + std::wstring(L"Dc1.txt");
    const std::wstring linked = bin + std::wstring(L"Dc2.txt");
    ASSERT_TRUE(WriteFixtureFile(own, 10));
    UnixLink link(linked, outside.file());
    ASSERT_TRUE(link.made());
    RecordingSink sink;
    CleanRecycleBin(L"C:\\", true, nullptr, &sink);
    EXPECT_TRUE(outside.Intact()) << bin;
    EXPECT_EQ(GetFileAttributesW(own.c_str()), INVALID_FILE_ATTRIBUTES) << bin;
    // The link itself counts only when it went.
    EXPECT_EQ(sink.ErasedTotal().count, NameExists(linked) ? 1 : 2) << bin;
  }
}

// A deleted file that is a link counts as the erase takes it: the link
// itself, none of the bytes of what it points to. Details and report agree.
TEST_F(RecycleBinTest, ABinFileThatIsALinkCountsWithoutWhatItPointsTo) {
  const std::wstring document = files_.Child(L"document.txt");
  ASSERT_TRUE(WriteFixtureFile(document, 5000));
  for (const wchar_t* bin : {L"C:\\RECYCLER\\S-1-5-21-1000\\", L"C:\\Recycled\\"}) {
    SCOPED_TRACE(testing::Message() << bin);
    ASSERT_TRUE(WriteFixtureFile(bin + std::wstring(L"Dc1.txt"), 100));
    {
      UnixLink link(bin + std::wstring(L"Dc2.txt"), document);
      ASSERT_TRUE(link.made());
      ASSERT_EQ(Run(false).result, kResultDone);
      EXPECT_EQ(plugin_.Volumes().at(L"C:\\").items, 2);
      EXPECT_EQ(plugin_.Volumes().at(L"C:\\").bytes, 100);
      ASSERT_EQ(plugin_.RenderDetails(Area()), kViewWritten);
      EXPECT_EQ(Rows(L"RecycleBinRows").at(1), L"C:\\|100 B|2");
      Run(true);
      ASSERT_EQ(plugin_.RenderReport(Area()), kViewWritten);
      EXPECT_TRUE(Rows(L"RecycleBinReport").at(1).starts_with(L"C:\\|100 B|"));
    }
    EXPECT_EQ(ReadFileBytes(document), std::string(5000, 'h'));
    RemoveTree(L"C:\\RECYCLER");
    RemoveTree(L"C:\\Recycled");
  }
}

// True when the log in the folder holds the words, in any case: the names in
// them ignore case.
bool LogHolds(const TempFolder& log_folder, const std::wstring& words) {
  std::string text = ReadFileBytes(log_folder.Child(kLogFileName));
  std::string sought(words.begin(), words.end());
  for (std::string* lowered : {&text, &sought}) {
    std::transform(lowered->begin(), lowered->end(), lowered->begin(), tolower);
  }
  return text.find(sought) != std::string::npos;
}

// A link put in the desktop's trash, as the item's data or as its
// ".trashinfo": the shell's empty would delete what it points to and leave
// the link. The link goes only as itself, which Wine cannot do: no bin is
// emptied, every drive's row fails, the log names the link, and what it
// points to keeps its bytes.
class TrashLinkTest : public RecycleBinTest {
 protected:
  void CheckNeverEmptied(bool data_link) {
    TempFolder log_folder;
    LogHere log(log_folder.path());
    OutsideTree outside;
    TrashItemPaths item = TrashItem(L"trashed.txt");
    const std::wstring& link_path = data_link ? item.data : item.info;
    ASSERT_TRUE(data_link ? WriteTrashInfo(item.info, "/qe-docs/trashed.txt")
                          : WriteFixtureFile(item.data, 10));
    UnixLink link(link_path, outside.file());
    ASSERT_TRUE(link.made());
    owner_.options[L"Owerwrite"] = L"1";
    ASSERT_EQ(Run(false).result, kResultDone);
    EXPECT_EQ(Run(true).result, kResultErrors);
    EXPECT_TRUE(outside.Intact());
    EXPECT_TRUE(NameExists(link_path));
    ASSERT_EQ(plugin_.RenderReport(Area()), kViewWritten);
    std::vector<std::wstring> rows = Rows(L"RecycleBinReport");
    ASSERT_EQ(rows.size(), plugin_.Volumes().size() + 2);
    for (size_t row = 1; row + 1 < rows.size(); ++row) {
      EXPECT_TRUE(rows[row].ends_with(L"|Failed")) << rows[row];
    }
    EXPECT_TRUE(LogHolds(log_folder, link_path)) << ReadFileBytes(log_folder.Child(kLogFileName));
  }
};

TEST_F(TrashLinkTest, ALinkInTheDesktopsTrashIsNeverHandedToTheShellsEmpty) {
  for (bool data_link : {true, false}) {
    SCOPED_TRACE(data_link ? "the item's data" : "the item's .trashinfo");
    CheckNeverEmptied(data_link);
    ClearTrashFolder();
  }
}

// The data of a shell item, where the shell gives its path, that is a link
// the erase cannot remove as itself: the shell's empty is not handed the
// bin, whose other items stay with it.
TEST_F(RecycleBinTest, AnItemsDataThatIsALinkKeepsTheBinFromTheShellsEmpty) {
  const std::wstring data = L"C:\\$Recycle.Bin\\S-1-5-21-1000\\$RLINK.txt";
  ASSERT_TRUE(WriteFixtureFile(L"C:\\$Recycle.Bin\\S-1-5-21-1000\\desktop.ini", 1));
  Trash(L"plain.txt", 10);
  TempFolder log_folder;
  LogHere log(log_folder.path());
  {
    OutsideTree outside;
    UnixLink link(data, outside.file());
    ASSERT_TRUE(link.made());
    ListedItems listed({BinItem(L"C:\\docs", data)});
    RecordingSink sink;
    EXPECT_FALSE(CleanRecycleBin(L"C:\\", true, nullptr, &sink));
    EXPECT_TRUE(outside.Intact());
    EXPECT_TRUE(NameExists(data));
    EXPECT_EQ(CountTrashedItems(), 1);
    EXPECT_TRUE(LogHolds(log_folder, data)) << ReadFileBytes(log_folder.Child(kLogFileName));
  }
  RemoveTree(L"C:\\$Recycle.Bin");
}

// Someone's documents, shaped like a bin: loose files, a user's folder and a
// deleted folder in it.
class Documents {
 public:
  Documents() {
    for (const auto& [name, size] : kFiles) WriteFixtureFile(folder_.Child(name), size);
  }
  const std::wstring& path() const { return folder_.path(); }
  bool Intact() const {
    for (const auto& [name, size] : kFiles) {
      if (ReadFileBytes(folder_.Child(name)) != std::string(size, 'h')) return false;
    }
    return true;
  }

 private:
  static constexpr std::pair<const wchar_t*, size_t> kFiles[] = {{L"thesis.txt", 16},
                                                                 {L"sub\\photo.jpg", 32},
                                                                 {L"S-1-5-21-1000\\Dc1.txt", 8},
                                                                 {L"S-1-5-21-1000\\Dc2\\a.txt", 4},
                                                                 {L"S-1-5-21-1000\\INFO2", 20}};
  TempFolder folder_;
};

// A bin folder at the drive root, or below a real one, that is a link is
// never listed, swept, counted, written or removed: the drive's row counts
// the real bin only, and the log says why.
class BinLinkTest : public RecycleBinTest {
 protected:
  void CheckLeftAlone(const wchar_t* link_path, const wchar_t* real, const wchar_t* data) {
    TempFolder log_folder;
    LogHere log(log_folder.path());
    Documents documents;
    ASSERT_TRUE(WriteFixtureFile(real, 10));
    UnixLink link(link_path, documents.path());
    ASSERT_TRUE(link.made());
    ListedItems listed(data ? std::vector{BinItem(L"C:\\docs", data)}
                            : std::vector<RecycleBinItem>{});
    owner_.options[L"Owerwrite"] = L"1";
    ASSERT_EQ(Run(false).result, kResultDone);
    Run(true);
    EXPECT_TRUE(documents.Intact());
    EXPECT_TRUE(NameExists(link_path));
    EXPECT_EQ(GetFileAttributesW(real), INVALID_FILE_ATTRIBUTES);
    const RecycleBinInfo& bin = plugin_.Volumes().at(L"C:\\");
    EXPECT_EQ(bin.items, 1);
    EXPECT_EQ(bin.bytes, 10);
    EXPECT_EQ(bin.erase.erased.count, 1);
    EXPECT_EQ(bin.erase.erased.bytes, 10u);
    // Names ignore case: "C:\Recycler" is found as "RECYCLER" too.
    EXPECT_TRUE(LogHolds(log_folder, L"Left " + std::wstring(link_path) + L" alone"))
        << ReadFileBytes(log_folder.Child(kLogFileName));
  }
};

TEST_F(BinLinkTest, ABinFolderThatIsALinkIsLeftAlone) {
  const struct {
    const wchar_t* link;
    const wchar_t* real;  // a deleted file of a real bin beside it
    const wchar_t* data;  // the data of an item the shell lists
  } cases[] = {
      {L"C:\\Recycled", L"C:\\RECYCLER\\S-1-5-21-1000\\Dc1.txt", nullptr},
      {L"C:\\RECYCLER", L"C:\\Recycled\\Dc1.txt", nullptr},
      {L"C:\\Recycler", L"C:\\Recycled\\Dc1.txt", nullptr},
      {L"C:\\RECYCLER\\S-1-5-21-2000", L"C:\\RECYCLER\\S-1-5-21-1000\\Dc1.txt", nullptr},
      {L"C:\\Recycled\\Dc9", L"C:\\Recycled\\Dc1.txt", nullptr},
      {L"C:\\$Recycle.Bin", L"C:\\Recycled\\Dc1.txt", L"C:\\$Recycle.Bin\\S-1-5-21-1000\\Dc1.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.link);
    CheckLeftAlone(c.link, c.real, c.data);
    RemoveTree(L"C:\\RECYCLER");
    RemoveTree(L"C:\\Recycled");
  }
}

}  // namespace
