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
    std::wstring wide(link_path);
    std::string text = ReadFileBytes(log_folder.Child(kLogFileName));
    std::string line = "left " + std::string(wide.begin(), wide.end()) + " alone";
    std::transform(text.begin(), text.end(), text.begin(), tolower);
    std::transform(line.begin(), line.end(), line.begin(), tolower);
    EXPECT_NE(text.find(line), std::string::npos) << text;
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
