#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "cleaners/system/recycle_bin.h"
#include "services/byte_size.h"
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

// Details and report count the same items, each drive with the bytes known
// to be its own: those the shell gives only for the items of several drives
// together have a line of their own, and so has what the erase took beyond
// the scan. The statistics count everything erased.
TEST_F(RecycleBinTest, TheDetailsAndTheReportCountTheSameItems) {
  FolderBesideTrash other;
  ASSERT_FALSE(other.path().empty());
  const CString own_root = files_.path().substr(0, 3);
  const CString other_root = other.path().substr(0, 3);
  ASSERT_EQ(own_root, L"C:\\");
  ASSERT_NE(other_root, own_root);
  const struct {
    std::vector<size_t> own;    // trashed from C:
    std::vector<size_t> other;  // trashed from the other drive
    size_t after_scan;          // trashed from C: between scan and erase
  } cases[] = {
      {{1000, 2000}, {}, 0},
      {{1000, 2000}, {1000, 2000, 3000}, 0},
      {{1000, 2000}, {}, 500},
  };
  auto sum = [](const std::vector<size_t>& sizes) {
    return std::accumulate(sizes.begin(), sizes.end(), size_t{0});
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    auto trash = [&](const std::wstring& folder, size_t size) {
      std::wstring path = folder + L"\\t" + std::to_wstring(++n) + L".txt";
      ASSERT_TRUE(WriteFixtureFile(path, size));
      ASSERT_TRUE(MoveToRecycleBin(path));
    };
    for (size_t size : c.own) trash(files_.path(), size);
    for (size_t size : c.other) trash(other.path(), size);
    // Deleted files of the older bin layout, which the shell does not list.
    ASSERT_TRUE(WriteFixtureFile(L"C:\\RECYCLER\\S-1-5-21-1000\\Dc1.txt", 10));
    ASSERT_TRUE(WriteFixtureFile(L"C:\\RECYCLER\\S-1-5-21-1000\\Dc2\\a.txt", 5));
    // The shell sizes no item here: bytes of one drive's items are its own.
    const size_t shared = c.other.empty() ? 0 : sum(c.own) + sum(c.other);
    const size_t own_bytes = 15 + (shared ? 0 : sum(c.own));
    owner_.options[L"Owerwrite"] = L"1";
    ASSERT_EQ(Run(false).result, kResultDone);
    ASSERT_EQ(plugin_.RenderDetails(Area()), kViewWritten);
    std::vector<std::wstring> details = Rows(L"RecycleBinRows");
    ElementRef details_shared = document_->getElementById(L"RecycleBinShared");
    std::wstring own_row =
        L"C:\\|" + FormatByteSize(own_bytes) + L"|" + std::to_wstring(c.own.size() + 2);
    EXPECT_NE(std::find(details.begin(), details.end(), own_row), details.end()) << own_row;
    std::wstring other_row = other_root.str() + L"|0 B|" + std::to_wstring(c.other.size());
    EXPECT_NE(std::find(details.begin(), details.end(), other_row), details.end()) << other_row;
    if (c.after_scan) trash(files_.path(), c.after_scan);

    plugin_.ResetLast();
    EXPECT_EQ(Run(true).result, kResultDone);
    ASSERT_EQ(plugin_.RenderReport(Area()), kViewWritten);
    std::vector<std::wstring> report = Rows(L"RecycleBinReport");
    ASSERT_EQ(report.size(), details.size());
    for (size_t i = 1; i < report.size(); ++i) {
      EXPECT_EQ(report[i], details[i] + (i + 1 == report.size() ? L"|" : L"|Erased"));
    }
    ElementRef report_shared = document_->getElementById(L"RecycleBinShared");
    for (const ElementRef& line : {details_shared, report_shared}) {
      ASSERT_EQ(line != nullptr, shared != 0);
      if (line) {
        EXPECT_NE(line->get_innerText().str().find(FormatByteSize(shared)), std::wstring::npos);
      }
    }
    ElementRef beyond = document_->getElementById(L"RecycleBinBeyondScan");
    ASSERT_EQ(beyond != nullptr, c.after_scan != 0);
    if (beyond) {
      EXPECT_EQ(beyond->get_innerText(), L"Items deleted after the scan and erased too: 1 (" +
                                             FormatByteSize(c.after_scan) + L")");
    }
    PluginStatistics statistics = plugin_.GetStatistics();
    EXPECT_EQ(statistics.LastNum, c.own.size() + c.other.size() + 2 + (c.after_scan ? 1 : 0));
    EXPECT_EQ(statistics.LastSize, sum(c.own) + sum(c.other) + 15 + c.after_scan);
  }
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
