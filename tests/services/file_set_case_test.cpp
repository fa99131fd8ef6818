#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "services/file_set_gather.h"
#include "services/file_sets.h"
#include "services/overwrite_pass.h"
#include "tests/services/file_tree.h"
#include "tests/services/recording_sink.h"
#include "tests/support/unix_link.h"

namespace {

// Folders whose names differ only in case, made where the folder tells case
// apart as a Unix folder does, hold two files of one name: both are erased.
TEST(FileSetCase, OneNameInFoldersThatDifferOnlyInCaseIsTwoFiles) {
  FileTree tree;
  tree.Make({L"1\\Trace.log", L"2\\Trace.log"});
  ASSERT_TRUE(RenameOnUnixSide(tree.Path(L"1").str(), tree.Path(L"Logs").str()));
  ASSERT_TRUE(RenameOnUnixSide(tree.Path(L"2").str(), tree.Path(L"logs").str()));
  EXPECT_FALSE(NameOneFile(tree.Path(L"Logs\\Trace.log"), tree.Path(L"logs\\Trace.log")));
  bool restart = false;
  RecordingSink sink;
  EXPECT_TRUE(EraseFiles(tree.Path(L"Logs") + L"|" + tree.Path(L"logs"), &restart, {}, {}, L"*.log",
                         false, false, kPatternOnes, nullptr, nullptr, &sink));
  EXPECT_EQ(tree.Left(), (std::vector<std::wstring>{L"Logs\\", L"logs\\"}));
  EXPECT_EQ(sink.ErasedTotal().count, 2);
}

}  // namespace
