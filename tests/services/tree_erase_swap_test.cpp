// A folder of a tree being erased swapped for a link by another user while
// the erase runs: what the link leads to is never written or deleted, and
// the erase says it failed.

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

#include "services/file_sets.h"
#include "services/overwrite_pass.h"
#include "services/tree_erase_hook.h"
#include "tests/services/file_tree.h"
#include "tests/services/recording_sink.h"
#include "tests/support/outside_tree.h"
#include "tests/support/unix_link.h"

namespace {

class TreeEraseSwapTest : public testing::Test {
 protected:
  ~TreeEraseSwapTest() override { SetTreeEraseHook({}); }

  FileTree tree_;
  OutsideTree outside_;
};

// The swap lands after the folder holding "zsub" was listed, or after "zsub"
// itself was found in its place, before anything in it is opened.
TEST_F(TreeEraseSwapTest, AFolderSwappedForALinkMidwayLeadsNowhere) {
  const struct {
    TreeErasePoint point;
    const wchar_t* at;
  } points[] = {{TreeErasePoint::kListed, L"D1"}, {TreeErasePoint::kSubfolderChecked, L"D1\\zsub"}};
  for (const auto& p : points) {
    for (bool overwrite : {false, true}) {
      SCOPED_TRACE(testing::Message() << p.at << " overwrite " << overwrite);
      tree_.Make({L"D1\\large.dat", L"D1\\zsub\\a.txt"});
      const std::wstring zsub = tree_.Path(L"D1\\zsub").str();
      const CString at = tree_.Path(p.at);
      bool swapped = false;
      std::unique_ptr<UnixLink> link;
      SetTreeEraseHook([&](TreeErasePoint point, const CString& folder) {
        if (swapped || point != p.point || folder != at) return;
        swapped = MoveFileW(zsub.c_str(), tree_.Path(L"moved").str().c_str()) != FALSE;
        link = std::make_unique<UnixLink>(zsub, outside_.full());
      });
      RecordingSink sink;
      bool erased = EraseFilesRecursive(tree_.Path(L"D1"), nullptr, {}, {}, L"*", false, overwrite,
                                        kPatternRandom, nullptr, nullptr, &sink);
      SetTreeEraseHook({});
      ASSERT_TRUE(swapped && link && link->made());
      EXPECT_FALSE(erased);
      EXPECT_TRUE(outside_.Intact());
      EXPECT_FALSE(NameExists(tree_.Path(L"D1\\large.dat").str()));
      EXPECT_TRUE(NameExists(zsub));
      EXPECT_EQ(sink.ErasedTotal().count, 1);
      link.reset();
      DeleteFileW(tree_.Path(L"moved\\a.txt").str().c_str());
      RemoveDirectoryW(tree_.Path(L"moved").str().c_str());
    }
  }
}

// In a place other users can write, the folder an erase starts from is
// never followed when it is a link; a real one is erased as usual.
TEST_F(TreeEraseSwapTest, AFolderWhereOthersWriteIsErasedOnlyAtItsOwnName) {
  tree_.Make({L"bin\\D1\\a.txt", L"bin\\D1\\sub\\b.txt"});
  UnixLink link(tree_.Path(L"bin\\D2").str(), outside_.full());
  ASSERT_TRUE(link.made());
  EXPECT_FALSE(EraseFilesRecursiveWithoutLinks(tree_.Path(L"bin\\D2"), L"*", true, kPatternRandom,
                                               nullptr, nullptr));
  EXPECT_TRUE(outside_.Intact());
  EXPECT_TRUE(EraseFilesRecursiveWithoutLinks(tree_.Path(L"bin\\D1\\"), L"*", true, kPatternRandom,
                                              nullptr, nullptr));
  EXPECT_FALSE(NameExists(tree_.Path(L"bin\\D1\\a.txt").str()));
  EXPECT_FALSE(NameExists(tree_.Path(L"bin\\D1\\sub").str()));
}

}  // namespace
