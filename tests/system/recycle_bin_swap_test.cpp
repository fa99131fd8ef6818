// Another user swaps the bin folder for a link while the erase runs, after
// its files were listed: nothing the link leads to is written or deleted.

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

#include "cleaners/system/recycle_bin.h"
#include "services/tree_erase_hook.h"
#include "tests/services/recording_sink.h"
#include "tests/support/outside_tree.h"
#include "tests/support/temp_folder.h"
#include "tests/support/unix_link.h"
#include "tests/system/fixture_files.h"
#include "tests/system/recycle_bin_fixture.h"

namespace {

constexpr wchar_t kBin[] = L"C:\\Recycled";
constexpr wchar_t kMoved[] = L"C:\\Recycled-moved";

// The swap lands while the deleted folder D1 is erased, before the bin's
// loose files are; the link leads to a folder holding a file of the name of
// one of them.
TEST_F(RecycleBinTest, ABinFolderSwappedForALinkDuringTheEraseLeadsNowhere) {
  OutsideTree outside;
  ASSERT_TRUE(WriteFixtureFile(std::wstring(kBin) + L"\\D1\\a.txt", 10));
  ASSERT_TRUE(WriteFixtureFile(std::wstring(kBin) + L"\\kept.txt", 10));
  std::unique_ptr<UnixLink> link;
  SetTreeEraseHook([&](TreeErasePoint point, const CString& folder) {
    if (link || point != TreeErasePoint::kListed || folder != L"C:\\Recycled\\D1") return;
    EXPECT_TRUE(MoveFileW(kBin, kMoved));
    link = std::make_unique<UnixLink>(kBin, outside.full());
  });
  RecordingSink sink;
  const bool cleaned = CleanRecycleBin(L"C:\\", true, nullptr, &sink);
  SetTreeEraseHook({});
  ASSERT_TRUE(link && link->made());
  EXPECT_FALSE(cleaned);
  EXPECT_TRUE(outside.Intact());
  EXPECT_TRUE(NameExists(std::wstring(kMoved) + L"\\kept.txt"));
  link.reset();
  RemoveTree(kMoved);
}

}  // namespace
