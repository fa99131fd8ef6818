/*
 * Runs the recycle bin cleaner on real files, on the shell's trash and on the drives the system
 * reports. Some tests call CleanRecycleBin directly and read the count, bytes and failures from a
 * recording sink. The others go through the plugin, where Run(false) scans and fills the volumes
 * and Run(true) then erases from them, so the scan must come first. Results are checked in the
 * rendered rows, in the volumes and on disk. Tests with several cases reuse the same bin, so each
 * pass has to leave it empty for the next.
 */
#include "cleaners/system/recycle_bin_plugin.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>

#include "framework/scoped_handle.h"
#include "services/byte_size.h"
#include "services/log.h"
#include "tests/services/recording_sink.h"
#include "tests/support/pending_renames.h"
#include "tests/support/plugin_test_owner.h"
#include "tests/support/temp_folder.h"
#include "tests/system/cleaner_test.h"
#include "tests/system/fixture_files.h"
#include "tests/system/recycle_bin_fixture.h"
#include "tests/system/shell_trash.h"

namespace {

// Sets the cancel event as the erase of the first drive begins.
class CancellingOwner : public PluginTestOwner {
 public:
  void PostProgress(const CString& plugin_id, int step, int step_count,
                    const std::wstring& text) override {
    // The base call comes first, so the text that triggers the cancel is still recorded.
    PluginTestOwner::PostProgress(plugin_id, step, step_count, text);
    // Only a text with two spaces in a row sets the event; other progress texts pass without
    // cancelling.
    if (cancel && text.find(L"  ") != std::wstring::npos) SetEvent(cancel);
  }
  // Null until the test has scanned, so the scan cannot cancel itself. The handle is borrowed and
  // not closed here.
  HANDLE cancel = nullptr;
};

TEST_F(RecycleBinTest, FixedDrivesComeInTheSystemsOrder) {
  std::vector<CString> roots;
  ASSERT_TRUE(GetFixedDrives(&roots));
  ASSERT_FALSE(roots.empty());
  EXPECT_EQ(roots.front(), L"C:\\");
  for (size_t i = 0; i < roots.size(); ++i) {
    EXPECT_EQ(GetDriveTypeW(roots[i]), static_cast<UINT>(DRIVE_FIXED)) << roots[i].str();
    // Strictly ascending order also rules out a root listed twice.
    if (i > 0) {
      EXPECT_LT(roots[i - 1], roots[i]);
    }
  }
}

TEST_F(RecycleBinTest, TheDetailsCountEachItemOnceByTheDriveItWasDeletedFrom) {
  const struct {
    int files;
    // Null when the total row must show no icon.
    const wchar_t* icon;
  } cases[] = {{0, L"icon-ok"}, {2, nullptr}};
  // The first three characters of the folder's path are its drive root, such as "C:\".
  const CString own_root = files_.path().substr(0, 3);
  // Before any scan there is nothing to show, so the details are refused.
  EXPECT_EQ(plugin_.RenderDetails(Area()), kViewWrongState);
  for (const auto& c : cases) {
    // The second case trashes files of 100 and 101 bytes, so its own drive and the total both show
    // 201 bytes and 2 items.
    for (int i = 0; i < c.files; ++i) Trash(L"t" + std::to_wstring(i) + L".txt", 100 + i);
    ASSERT_EQ(Run(false).result, kResultDone);
    ElementRef area = Area();
    ASSERT_EQ(plugin_.RenderDetails(area), kViewWritten);

    // Every drive's bin is the one trash here: the shell counts it whole for
    // each, and its items all come from the drive of the test's folder.
    RecycleBinInfo shell = ShellCount(own_root);
    ASSERT_EQ(shell.items, c.files);
    std::vector<std::wstring> expected = {L"Drive|Size|Items"};
    for (const auto& [root, bin] : plugin_.Volumes()) {
      bool own = root.CompareNoCase(own_root) == 0;
      // A drive other than the test folder's must show "0 B" and 0, or the shared trash would be
      // counted once for each drive.
      expected.push_back(root.str() + L"|" + FormatByteSize(own ? shell.bytes : 0) + L"|" +
                         std::to_wstring(own ? shell.items : 0));
    }
    // The check mark of the "okicon.html" fragment when the bins are empty.
    expected.push_back((c.icon ? L"\u2713" : L"") + std::wstring(L"Total|") +
                       FormatByteSize(shell.bytes) + L"|" + std::to_wstring(shell.items));
    EXPECT_EQ(Rows(L"RecycleBinRows"), expected);
    std::wstring html = area->get_innerHTML().str();
    // The class name is looked for in the markup itself, since the rows hold only text.
    EXPECT_EQ(html.find(L"icon-ok") != std::wstring::npos, c.icon != nullptr) << html;
  }
  // Invalidating also drops the scan: the state falls back to not scanned.
  EXPECT_EQ(plugin_.Invalidate(Area()), kViewMissing);
  EXPECT_EQ(plugin_.GetState(), kNotScanned);
}

TEST_F(RecycleBinTest, EachBinLayoutIsErasedFileByFileAndItsBookkeepingUncounted) {
  struct File {
    const wchar_t* name;
    size_t size;
  };
  // In the first layout the counted bytes are 10 + 20 + 5 + 7 = 42; the 865 bytes of INFO2 and
  // desktop.ini are left out.
  const struct {
    const wchar_t* layout;
    std::vector<File> files;
    int items;
    uint64_t bytes;
  } cases[] = {
      // Two deleted files and a deleted folder (one item of 12 bytes).
      {L"C:\\RECYCLER\\S-1-5-21-1000\\",
       {{L"Dc1.txt", 10},
        {L"Dc2.txt", 20},
        {L"Dc3\\a.txt", 5},
        {L"Dc3\\b.txt", 7},
        {L"INFO2", 800},
        {L"desktop.ini", 65}},
       3,
       42},
      {L"C:\\Recycled\\", {{L"Dc4.doc", 3}, {L"INFO2", 20}}, 1, 3},
  };
  // The first layout is already empty when the second is filled, so the second pass counts 1 item
  // and 3 bytes although both are on the same drive.
  for (const auto& c : cases) {
    for (const File& file : c.files) {
      ASSERT_TRUE(WriteFixtureFile(c.layout + std::wstring(file.name), file.size));
    }
    RecordingSink sink;
    EXPECT_TRUE(CleanRecycleBin(L"C:\\", true, nullptr, &sink));
    EraseTally total = sink.ErasedTotal();
    EXPECT_EQ(total.count, c.items) << c.layout;
    EXPECT_EQ(total.bytes, c.bytes) << c.layout;
    EXPECT_TRUE(sink.failed.empty());
    // The bookkeeping files must be gone too, although they were not counted.
    for (const File& file : c.files) {
      EXPECT_EQ(GetFileAttributesW((c.layout + std::wstring(file.name)).c_str()),
                INVALID_FILE_ATTRIBUTES)
          << file.name;
    }
  }
  // The emptied user folder goes; the bins' own folders stay.
  EXPECT_EQ(GetFileAttributesW(L"C:\\RECYCLER\\S-1-5-21-1000"), INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(GetFileAttributesW(L"C:\\RECYCLER"), INVALID_FILE_ATTRIBUTES);
}

TEST_F(RecycleBinTest, AnItemThatStaysIsNeitherCountedNorCalledErased) {
  const std::wstring bin = L"C:\\RECYCLER\\S-1-5-21-1000\\";
  // With a.txt held, Dc1.txt is the one item and the bytes are 10 + 7 = 17. With Dc1.txt held, the
  // folder Dc3 is the one item and the bytes are 5 + 7 = 12.
  const struct {
    const wchar_t* held;
    int items;
    uint64_t bytes;
  } cases[] = {
      // The folder stays: only its other file's bytes and the loose file count.
      {L"Dc3\\a.txt", 1, 10 + 7},
      {L"Dc1.txt", 1, 5 + 7},
  };
  PendingDeletes pending(L"C:\\RECYCLER");
  for (const auto& c : cases) {
    for (bool overwrite : {false, true}) {
      for (const auto& [name, size] :
           {std::pair{L"Dc1.txt", 10}, {L"Dc3\\a.txt", 5}, {L"Dc3\\b.txt", 7}}) {
        ASSERT_TRUE(WriteFixtureFile(bin + name, size));
      }
      // Held open without sharing: neither written nor deleted.
      ScopedHandle holder(
          CreateFileW((bin + c.held).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
      // Without a valid handle nothing would be held, and the erase would rightly succeed.
      ASSERT_TRUE(holder.IsValid());
      RecordingSink sink;
      EXPECT_FALSE(CleanRecycleBin(L"C:\\", overwrite, nullptr, &sink)) << c.held;
      EraseTally total = sink.ErasedTotal();
      EXPECT_EQ(total.count, c.items) << c.held << overwrite;
      EXPECT_EQ(total.bytes, c.bytes) << c.held << overwrite;
      // The handle must close before the tree is removed, or the held file would stay and spoil
      // the next pass.
      holder.Reset();
      RemoveTree(L"C:\\RECYCLER");
    }
  }
}

TEST_F(RecycleBinTest, ADriveWhoseQueryFailedIsSkippedAndReportedFailed) {
  ASSERT_EQ(Run(false).result, kResultDone);
  // A root the shell could not count, with a name that is not markup.
  RecycleBinInfo failed;
  failed.status = kBinQueryFailed;
  // Added after the scan, which would not have found such a drive; the erase then meets it among
  // the real ones.
  plugin_.SetVolume(L"Q:\\<b>", failed);
  // A drive that was never counted does not turn the whole run into one with errors; only its own
  // row says failed.
  EXPECT_EQ(Run(true).result, kResultDone);
  for (const auto& progress : owner_.progress) {
    EXPECT_EQ(progress.text.find(L"Q:"), std::wstring::npos) << progress.text;
  }
  ASSERT_EQ(plugin_.RenderReport(Area()), kViewWritten);
  std::vector<std::wstring> rows = Rows(L"RecycleBinReport");
  // One row for each volume, plus the header and the total.
  ASSERT_EQ(rows.size(), plugin_.Volumes().size() + 2);
  // The "<b>" comes back as plain text, which shows that the name was escaped and not read as a
  // tag.
  EXPECT_NE(std::find(rows.begin(), rows.end(), L"Q:\\<b>|0 B|0|Failed"), rows.end());
}

TEST_F(RecycleBinTest, TheOptionDecidesWhetherFilesAreOverwritten) {
  const std::wstring deleted = L"C:\\RECYCLER\\S-1-5-21-1000\\Dc1.txt";
  for (bool overwrite : {false, true}) {
    ASSERT_TRUE(WriteFixtureFile(deleted, 4096));
    // A reader that lets others write and delete sees what the erase left.
    ScopedHandle reader(CreateFileW(deleted.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(reader.IsValid());
    // An empty option text stands for no overwriting.
    owner_.options[L"Owerwrite"] = overwrite ? L"1" : L"";
    ASSERT_EQ(Run(false).result, kResultDone);
    EXPECT_EQ(Run(true).result, kResultDone);
    std::string seen(4096, '\0');
    DWORD read = 0;
    ASSERT_TRUE(ReadFile(reader.Get(), seen.data(), 4096, &read, nullptr));
    // A deleted file's name can linger while a handle is open, so the reader closes before the
    // name is checked.
    reader.Reset();
    EXPECT_EQ(GetFileAttributesW(deleted.c_str()), INVALID_FILE_ATTRIBUTES);
    // The fixture fills files with 'h': still reading 4096 of them means the bytes were not
    // overwritten before the delete.
    EXPECT_EQ(seen == std::string(4096, 'h'), !overwrite) << overwrite;
  }
}

TEST_F(RecycleBinTest, ItemsTrashedThroughTheShellAreGoneAfterTheErase) {
  Trash(L"one.txt", 100);
  Trash(L"two.txt", 200);
  ASSERT_EQ(CountTrashedItems(), 2);
  ASSERT_EQ(Run(false).result, kResultDone);
  EXPECT_EQ(Run(true).result, kResultDone);
  EXPECT_EQ(CountTrashedItems(), 0);
  ElementRef area = Area();
  ASSERT_EQ(plugin_.RenderReport(area), kViewWritten);
  std::vector<std::wstring> rows = Rows(L"RecycleBinReport");
  ASSERT_EQ(rows.size(), plugin_.Volumes().size() + 2);
  // Row 0 is the header and the last row the total; only the drives' rows between them carry a
  // status.
  for (size_t i = 1; i + 1 < rows.size(); ++i) {
    EXPECT_NE(rows[i].find(L"|Erased"), std::wstring::npos) << rows[i];
  }
  for (const auto& [root, bin] : plugin_.Volumes()) {
    EXPECT_EQ(bin.status, kBinErased);
    EXPECT_EQ(ShellCount(root).items, 0);
  }
}

TEST_F(RecycleBinTest, AFolderTheShellLeavesInTheBinFailsTheDrive) {
  TempFolder log_folder;
  LogHere log(log_folder.path());
  ASSERT_TRUE(WriteFixtureFile(files_.Child(L"folder\\inside.txt"), 10));
  ASSERT_TRUE(MoveToRecycleBin(files_.Child(L"folder")));
  ASSERT_EQ(Run(false).result, kResultDone);
  // The folder is still in the bin after the shell's empty, so the run ends with errors.
  EXPECT_EQ(Run(true).result, kResultErrors);
  ElementRef area = Area();
  ASSERT_EQ(plugin_.RenderReport(area), kViewWritten);
  std::vector<std::wstring> rows = Rows(L"RecycleBinReport");
  ASSERT_EQ(rows.size(), plugin_.Volumes().size() + 2);
  // The drives come in order, so the first row after the header is C:.
  EXPECT_EQ(rows[1].find(L"C:\\|"), 0u) << rows[1];
  EXPECT_NE(rows[1].find(L"|Failed"), std::wstring::npos) << rows[1];
  // The other drives had nothing in the bin.
  for (size_t i = 2; i + 1 < rows.size(); ++i) {
    EXPECT_NE(rows[i].find(L"|0 B|0|Erased"), std::wstring::npos) << rows[i];
  }
  std::string text = ReadFileBytes(log_folder.Child(kLogFileName));
  EXPECT_NE(text.find("Items left in the recycle bin of C:\\ after ::SHEmptyRecycleBin\r\n"),
            std::string::npos)
      << text;
}

TEST_F(RecycleBinTest, ACancelStopsTheEraseBeforeTheNextDrive) {
  CancellingOwner owner;
  TestedRecycleBinPlugin plugin(&owner);
  ASSERT_EQ(owner.Run(plugin, cancel_.Get(), false).result, kResultDone);
  // With a single drive there would be no next one for the cancel to stop.
  ASSERT_GE(plugin.Volumes().size(), 2u);
  owner.cancel = cancel_.Get();
  // Drops the scan's texts, which may name any drive, so that the check below sees only the erase.
  owner.progress.clear();
  EXPECT_EQ(owner.Run(plugin, cancel_.Get(), true).result, kResultCancelled);
  // A cancelled erase keeps the scan's state.
  EXPECT_EQ(plugin.GetState(), kScanned);
  int erased = 0;
  for (const auto& [root, bin] : plugin.Volumes()) erased += bin.status == kBinErased;
  // The cancel arrives as the first drive begins, so that drive may or may not finish, but no
  // second one may.
  EXPECT_LE(erased, 1);
  for (const auto& progress : owner.progress) {
    // Z: sorts after every other drive letter, so the erase must have stopped before reaching it.
    EXPECT_EQ(progress.text.find(L"Z:\\"), std::wstring::npos) << progress.text;
  }
}

}  // namespace
