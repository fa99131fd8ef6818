#include <gtest/gtest.h>

#include <windows.h>

#include "cleaners/system/recycle_bin.h"
#include "tests/services/recording_sink.h"
#include "tests/support/outside_tree.h"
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

}  // namespace
