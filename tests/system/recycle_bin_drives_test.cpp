#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "cleaners/system/recycle_bin.h"
#include "tests/system/fixture_files.h"
#include "tests/system/recycle_bin_fixture.h"
#include "tests/system/shell_trash.h"

namespace {

// A fresh folder beside the trash, on its drive (Z:), removed at the end.
class FolderBesideTrash {
 public:
  FolderBesideTrash() {
    std::wstring trash = TrashFolder();
    if (trash.empty()) return;
    path_ = trash.substr(0, trash.rfind(L'\\')) + L"\\qe-recycle-" +
            std::to_wstring(GetCurrentProcessId());
    if (!CreateDirectoryW(path_.c_str(), nullptr)) path_.clear();
  }
  ~FolderBesideTrash() {
    if (!path_.empty()) RemoveTree(path_);
  }
  FolderBesideTrash(const FolderBesideTrash&) = delete;
  FolderBesideTrash& operator=(const FolderBesideTrash&) = delete;

  const std::wstring& path() const { return path_; }

 private:
  std::wstring path_;
};

// The shell's one trash serves every drive here: the empty through the first
// drive takes the items of the others too, and each still counts with the
// drive it was deleted from.
TEST_F(RecycleBinTest, EachDrivesRowCountsTheItemsDeletedFromIt) {
  FolderBesideTrash other;
  ASSERT_FALSE(other.path().empty());
  const CString own_root = files_.path().substr(0, 3);
  const CString other_root = other.path().substr(0, 3);
  ASSERT_NE(own_root.CompareNoCase(other_root), 0) << other.path();
  Trash(L"one.txt", 100);
  Trash(L"two.txt", 200);
  std::wstring away = other.path() + L"\\three.txt";
  ASSERT_TRUE(WriteFixtureFile(away, 300));
  ASSERT_TRUE(MoveToRecycleBin(away));
  owner_.options[L"Owerwrite"] = L"1";
  ASSERT_EQ(Run(false).result, kResultDone);
  ASSERT_EQ(plugin_.Volumes().at(other_root).items, 1);
  EXPECT_EQ(Run(true).result, kResultDone);
  EXPECT_EQ(CountTrashedItems(), 0);
  int64_t items = 0;
  for (const auto& [root, bin] : plugin_.Volumes()) {
    int expected = root.CompareNoCase(own_root) == 0 ? 2 : root == other_root ? 1 : 0;
    EXPECT_EQ(bin.erase.erased.count, expected) << root.str();
    EXPECT_EQ(bin.erase.unwritten, expected) << root.str();
    EXPECT_EQ(bin.status, kBinErased) << root.str();
    items += bin.erase.erased.count;
  }
  EXPECT_EQ(items, 3);
}

// A shell bin that could not be listed is counted as the shell counts each
// drive's, and still erased.
TEST_F(RecycleBinTest, ABinThatCouldNotBeListedIsStillErased) {
  const std::wstring deleted = L"C:\\RECYCLER\\S-1-5-21-1000\\Dc1.txt";
  ASSERT_TRUE(WriteFixtureFile(deleted, 10));
  Trash(L"one.txt", 100);
  ASSERT_EQ(Run(false).result, kResultDone);
  std::vector<CString> roots;
  ASSERT_TRUE(GetFixedDrives(&roots));
  RecycleBinVolumes volumes;
  RecycleBinInfo totals;
  ASSERT_EQ(CountRecycleBins(roots, nullptr, volumes, totals, nullptr), kBinsScanned);
  ASSERT_EQ(volumes.size(), roots.size());
  for (const auto& [root, bin] : volumes) {
    RecycleBinInfo shell = ShellCount(root);
    EXPECT_EQ(bin.status, kBinFound) << root.str();
    EXPECT_EQ(bin.items, shell.items) << root.str();
    EXPECT_EQ(bin.bytes, shell.bytes) << root.str();
    plugin_.SetVolume(root, bin);
  }
  EXPECT_EQ(Run(true).result, kResultDone);
  EXPECT_EQ(GetFileAttributesW(deleted.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(CountTrashedItems(), 0);
  for (const auto& [root, bin] : plugin_.Volumes()) {
    EXPECT_EQ(bin.status, kBinErased) << root.str();
  }
}

}  // namespace
