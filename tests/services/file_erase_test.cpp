/*
 * Exercises EraseFile, EraseListedFile and EraseFileList on real files in a temporary folder, with
 * and without overwriting. The fixture makes the files and gives access to the deletes left for
 * the next restart, while a RecordingSink collects the batches that list erases report. A single
 * file's result is one number: 0 when nothing was erased, the size plus one when the file went, or
 * kEraseScheduled when it was left for the restart. Handles opened with limited sharing play the
 * part of other programs using a file.
 */
#include "services/file_erase.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "engine/progress_reporter.h"
#include "framework/scoped_handle.h"
#include "services/overwrite_pass.h"
#include "tests/services/recording_sink.h"
#include "tests/support/pending_renames.h"
#include "tests/support/temp_folder.h"

namespace {

bool Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The time now, moved by whole days.
SYSTEMTIME DaysFromNow(int days) {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER ticks{{now.dwLowDateTime, now.dwHighDateTime}};
  // FILETIME counts units of 100 nanoseconds, 10000000 to the second. A negative number of days
  // turns into a huge unsigned value, and the addition wraps round to the earlier time.
  ticks.QuadPart += static_cast<int64_t>(days) * 24 * 3600 * 10000000LL;
  FILETIME moved{ticks.LowPart, ticks.HighPart};
  SYSTEMTIME time;
  FileTimeToSystemTime(&moved, &time);
  return time;
}

class FileEraseTest : public testing::Test {
 protected:
  std::wstring MakeFile(const std::wstring& name, size_t size, DWORD attributes = 0) {
    std::wstring path = folder_.Child(name);
    EXPECT_TRUE(WriteFileBytes(path, std::string(size, 'a')));
    // Attributes come after the write, because a read-only file could not be opened for writing.
    if (attributes) SetFileAttributesW(path.c_str(), attributes);
    return path;
  }

  // Files "f0" to "f<n-1>" of 1 to n bytes; returns their paths.
  std::vector<CString> MakeFiles(int n) {
    std::vector<CString> paths;
    for (int i = 0; i < n; ++i) {
      paths.push_back(MakeFile(L"f" + std::to_wstring(i), static_cast<size_t>(i) + 1).c_str());
    }
    return paths;
  }

  TempFolder folder_;
  // Must stay below folder_, whose path it reads: members are initialized in the order of their
  // declaration.
  PendingDeletes pending_{folder_.path()};
};

TEST_F(FileEraseTest, DeletedFilesGiveTheirSizePlusOneMissingOnesZero) {
  struct Case {
    const wchar_t* name;
    size_t size;  // SIZE_MAX: no such file
    DWORD attributes;
    bool overwrite;
    // The plus one tells an erased empty file, which gives 1, from a missing one, which gives 0.
    uint64_t result;
  } cases[] = {
      {L"empty", 0, 0, false, 1},
      {L"empty-overwritten", 0, 0, true, 1},
      {L"plain", 100, 0, false, 101},
      {L"overwritten", 70000, 0, true, 70001},
      {L"read-only", 10, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN, true, 11},
      {L"system", 10, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM, false, 11},
      {L"absent", SIZE_MAX, 0, false, 0},
      {L"absent-overwritten", SIZE_MAX, 0, true, 0},
      {L"absent-folder\\x", SIZE_MAX, 0, true, 0},
  };
  // A listed file brings the listing's attributes; an absent one went after it.
  for (bool listed : {false, true}) {
    for (const Case& c : cases) {
      std::wstring path = folder_.Child(c.name);
      if (c.size != SIZE_MAX) MakeFile(c.name, c.size, c.attributes);
      ListedFile file{path.c_str(), 0, FILE_ATTRIBUTE_ARCHIVE};
      if (c.size != SIZE_MAX) file.attributes = GetFileAttributesW(path.c_str());
      EXPECT_EQ(listed ? EraseListedFile(file, c.overwrite, kPatternRandom, nullptr, nullptr)
                       : EraseFile(path.c_str(), c.overwrite, kPatternRandom, nullptr, nullptr),
                c.result)
          << c.name << " " << listed;
      EXPECT_FALSE(Exists(path)) << c.name << " " << listed;
    }
  }
  // No file was held open, so neither the erased nor the missing ones may leave a delete for the
  // restart.
  EXPECT_TRUE(pending_.Paths().empty());
}

TEST_F(FileEraseTest, FileInUseIsScheduledForTheNextRestart) {
  for (bool overwrite : {false, true}) {
    std::wstring path = MakeFile(overwrite ? L"held-overwrite" : L"held", 10);
    // A share mode of 0 refuses other opens for reading, writing or deleting while this handle
    // lives.
    ScopedHandle holder(
        CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(holder.IsValid());
    EXPECT_EQ(EraseFile(path.c_str(), overwrite, kPatternOnes, nullptr, nullptr), kEraseScheduled);
    // The handle has to go before the file can be read back; the old bytes then show that nothing
    // was written.
    holder.Reset();
    EXPECT_EQ(ReadFileBytes(path), std::string(10, 'a'));
  }
  EXPECT_EQ(pending_.Paths(),
            (std::vector<std::wstring>{folder_.Child(L"held"), folder_.Child(L"held-overwrite")}));
}

TEST_F(FileEraseTest, FileThatMayBeWrittenButNotDeletedIsOverwrittenThenScheduled) {
  std::wstring path = MakeFile(L"shared", 10);
  // Leaving out FILE_SHARE_DELETE makes the delete fail, while FILE_SHARE_WRITE still lets the
  // overwrite through.
  ScopedHandle holder(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(holder.IsValid());
  EXPECT_EQ(EraseFile(path.c_str(), true, kPatternOnes, nullptr, nullptr), kEraseScheduled);
  holder.Reset();
  EXPECT_EQ(ReadFileBytes(path), std::string(10, '\xFF'));
  EXPECT_EQ(pending_.Paths(), std::vector<std::wstring>{path});
}

TEST_F(FileEraseTest, TimeFilterSparesFilesLastWrittenBeforeIt) {
  std::wstring path = MakeFile(L"old.txt", 5, FILE_ATTRIBUTE_HIDDEN);
  // Kept for comparison, since a spared file must keep its hidden attribute as well as its bytes,
  // even with overwriting asked for.
  DWORD attributes = GetFileAttributesW(path.c_str());
  SYSTEMTIME later = DaysFromNow(1);
  EXPECT_EQ(EraseFile(path.c_str(), true, kPatternOnes, &later, nullptr), 0u);
  EXPECT_EQ(ReadFileBytes(path), "aaaaa");
  EXPECT_EQ(GetFileAttributesW(path.c_str()), attributes);

  SYSTEMTIME earlier = DaysFromNow(-1);
  // The file was last written after this time, so its 5 bytes go and give 5 + 1 = 6.
  EXPECT_EQ(EraseFile(path.c_str(), true, kPatternOnes, &earlier, nullptr), 6u);
}

TEST_F(FileEraseTest, ListFeedsTheSinkInBatchesThatDependOnTheReporter) {
  // The event is never signalled, so it is the reporter's presence and not a cancel that changes
  // the batches.
  ScopedHandle cancel(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  CProgressReporter reporter(nullptr, nullptr, cancel.Get());
  struct Case {
    CProgressReporter* reporter;
    std::vector<int> counts;
  } cases[] = {{&reporter, {20, 21, 4}}, {nullptr, {20, 20, 5}}};
  // Both rows add up to the 45 files: 20 + 21 + 4 with a reporter, 20 + 20 + 5 without.
  for (const Case& c : cases) {
    std::vector<CString> paths = MakeFiles(45);
    RecordingSink sink;
    EXPECT_TRUE(EraseFileList(paths, nullptr, false, kPatternOnes, nullptr, c.reporter, &sink));
    EXPECT_EQ(sink.ErasedCounts(), c.counts);
    // Sizes of 1 to 45 bytes sum to 1035; the sink gets plain bytes, without the plus one of
    // EraseFile.
    EXPECT_EQ(sink.ErasedTotal().bytes, 45u * 46u / 2u);
    EXPECT_FALSE(Exists(paths[44].str()));
  }
  std::vector<CString> paths = MakeFiles(3);
  EXPECT_TRUE(EraseFileList(paths, nullptr, true, kPatternOnes, nullptr, nullptr, nullptr));
  EXPECT_FALSE(Exists(paths[2].str()));

  RecordingSink sink;
  EXPECT_TRUE(
      EraseFileList(std::vector<CString>{}, nullptr, false, kPatternOnes, nullptr, nullptr, &sink));
  // An empty list succeeds and still sends one report, with a count of 0.
  ASSERT_EQ(sink.erased.size(), 1u);
  EXPECT_EQ(sink.erased[0].count, 0);
}

TEST_F(FileEraseTest, CancelStopsTheListAtTheFirstBatchEnd) {
  // Signalled from the start, yet the first 20 files still go, because the cancel takes effect
  // only at the end of a batch.
  ScopedHandle cancel(CreateEventW(nullptr, TRUE, TRUE, nullptr));
  CProgressReporter reporter(nullptr, nullptr, cancel.Get());
  std::vector<CString> paths = MakeFiles(45);
  RecordingSink sink;
  EXPECT_FALSE(EraseFileList(paths, nullptr, false, kPatternOnes, nullptr, &reporter, &sink));
  // A last report of 0 follows the stop, so the sink hears of the end even when nothing more was
  // erased.
  EXPECT_EQ(sink.ErasedCounts(), (std::vector<int>{20, 0}));
  EXPECT_FALSE(Exists(paths[19].str()));
  EXPECT_TRUE(Exists(paths[20].str()));
}

TEST_F(FileEraseTest, ScheduledFileRaisesTheRestartFlagAndFailsTheList) {
  std::wstring held = MakeFile(L"held", 10);
  ScopedHandle holder(
      CreateFileW(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  // The held file comes first, so the erasing of b shows that the list goes on after a file it had
  // to put off.
  std::vector<CString> paths = {held.c_str(), MakeFile(L"b", 3).c_str(),
                                folder_.Child(L"absent").c_str()};
  bool restart = false;
  RecordingSink sink;
  EXPECT_FALSE(EraseFileList(paths, &restart, false, kPatternOnes, nullptr, nullptr, &sink));
  EXPECT_TRUE(restart);
  // Only b with its 3 bytes counts as erased; the absent file is in neither the erased nor the
  // scheduled count.
  EXPECT_EQ(sink.ErasedTotal().count, 1);
  EXPECT_EQ(sink.ErasedTotal().bytes, 3u);
  // The file left for the restart is told apart, with its size.
  ASSERT_EQ(sink.scheduled.size(), 1u);
  EXPECT_EQ(sink.scheduled[0].count, 1);
  EXPECT_EQ(sink.scheduled[0].bytes, 10u);
}

}  // namespace
