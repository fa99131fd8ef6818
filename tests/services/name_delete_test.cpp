#include "services/name_delete.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "tests/support/temp_folder.h"

namespace {

// The step before the deletion runs while the file is still there under its
// name, and the name goes only when the step agrees.
TEST(NameDeleteTest, TheNameGoesOnlyWhenTheStepBeforeAgrees) {
  TempFolder folder;
  for (bool agrees : {true, false}) {
    std::wstring path = folder.Child(agrees ? L"agrees.dat" : L"refuses.dat");
    ASSERT_TRUE(WriteFileBytes(path, "data"));
    bool there = false;
    NameDeleteOutcome outcome = DeleteFileNameAfter(path.c_str(), [&] {
      there = GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
      return agrees;
    });
    EXPECT_TRUE(there) << agrees;
    EXPECT_EQ(outcome.status, agrees ? NameDeleteStatus::kDeleted : NameDeleteStatus::kFailed);
    EXPECT_EQ(outcome.size, 4u);
    EXPECT_EQ(GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES, agrees);
  }
}

}  // namespace
