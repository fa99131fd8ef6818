/*
 * Runs the overwrite and erase functions on real files in a temporary folder and reads the bytes
 * back to see what they did. MakeFile fills each file with 'a', so bytes the pass has not reached
 * can be told from the 0xFF of the ones pattern. Random data is checked by the length at which it
 * repeats. The results checked are size plus one for success and 0 for failure or cancel, except
 * for OverwriteThenDeleteFile, which gives status and size apart. The last test makes random
 * chunks on several threads in turn.
 */
#include "services/file_overwrite.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>

#include "engine/progress_reporter.h"
#include "framework/scoped_handle.h"
#include "services/file_erase.h"
#include "services/file_readers.h"
#include "services/overwrite_pass.h"
#include "tests/support/temp_folder.h"

namespace {

bool AllBytes(const std::string& bytes, size_t from, size_t to, char value) {
  return std::all_of(bytes.begin() + from, bytes.begin() + to,
                     [value](char b) { return b == value; });
}

// True when the text is one block repeated (the last copy may be cut short).
bool RepeatsEvery(const std::string& bytes, size_t block) {
  // The first block is the model and each later byte is held against its place in it: with a block
  // of 256, byte 300 must equal byte 44. Text no longer than one block passes without a
  // comparison.
  for (size_t i = block; i < bytes.size(); ++i) {
    if (bytes[i] != bytes[i % block]) return false;
  }
  return true;
}

class FileOverwriteTest : public testing::Test {
 protected:
  // EXPECT is used because ASSERT returns without a value and so cannot stand in a function that
  // returns the path.
  std::wstring MakeFile(const wchar_t* name, size_t size) {
    std::wstring path = folder_.Child(name);
    EXPECT_TRUE(WriteFileBytes(path, std::string(size, 'a')));
    return path;
  }

  TempFolder folder_;
};

TEST_F(FileOverwriteTest, EachPatternWritesItsChunkOverTheWholeFileKeepingItsLength) {
  // The sizes sit on both sides of the points where the random repeat changes: 4351 bytes repeat
  // every 256, 4352 (17 * 256) up to 69631 every 4096, and from 69632 (17 * 4096) every 256 again.
  struct Case {
    int pattern;
    size_t size;
    size_t repeat;  // the chunk that repeats through the file
  } cases[] = {
      {kPatternOnes, 100000, 1},     {kPatternRandom, 4351, 256},  {kPatternRandom, 4352, 4096},
      {kPatternRandom, 69631, 4096}, {kPatternRandom, 69632, 256}, {kPatternRandom, 200000, 256},
  };
  for (const Case& c : cases) {
    std::wstring path = MakeFile(L"f.bin", c.size);
    // One more than the size is returned, so that 0 is left to mean failure even when the file is
    // empty.
    EXPECT_EQ(OverwriteFile(path.c_str(), c.pattern, nullptr), c.size + 1);
    std::string bytes = ReadFileBytes(path);
    ASSERT_EQ(bytes.size(), c.size);
    EXPECT_TRUE(RepeatsEvery(bytes, c.repeat)) << c.size;
    if (c.pattern == kPatternOnes) {
      EXPECT_TRUE(AllBytes(bytes, 0, c.size, '\xFF'));
    }
    // Random chunks: the 4096-byte one is not made of one 256-byte block.
    if (c.repeat == 4096) {
      EXPECT_FALSE(RepeatsEvery(bytes, 256)) << c.size;
    }
    // Random bytes may hold an 'a' here and there, so the check asks only that not all of them
    // are. The cast gives both sides a signed type.
    EXPECT_NE(std::count(bytes.begin(), bytes.end(), 'a'), static_cast<long>(c.size));
  }
}

TEST_F(FileOverwriteTest, EmptyFileGetsNoWrite) {
  std::wstring path = MakeFile(L"empty.txt", 0);
  // Size 0 plus one: success, where a file that could not be opened gives 0.
  EXPECT_EQ(OverwriteFile(path.c_str(), kPatternRandom, nullptr), 1u);
  EXPECT_EQ(ReadFileBytes(path), "");
}

TEST_F(FileOverwriteTest, FileThatCannotBeOpenedLeavesTheOpenErrorBehind) {
  std::wstring locked = MakeFile(L"locked.txt", 10);
  // Share mode 0 makes every other open of the file fail while this handle lives, so it has to
  // stay in scope until the loop is done.
  ScopedHandle holder(
      CreateFileW(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(holder.IsValid());
  struct Case {
    std::wstring path;
    DWORD error;
  } cases[] = {{locked, ERROR_SHARING_VIOLATION},
               {folder_.Child(L"absent.txt"), ERROR_FILE_NOT_FOUND},
               {folder_.Child(L"absent\\x.txt"), ERROR_PATH_NOT_FOUND}};
  for (const Case& c : cases) {
    EXPECT_EQ(OverwriteFile(c.path.c_str(), kPatternOnes, nullptr), 0u);
    // Read straight after the call, since a further system call could replace the thread's last
    // error.
    EXPECT_EQ(GetLastError(), c.error);
  }
}

TEST_F(FileOverwriteTest, CancelStopsALargePassAfterTheFourthChunkAndTheFileStays) {
  // Manual reset and set from the start: the cancel is pending before the first byte is written,
  // and no wait clears it, so each later call with this reporter meets it too.
  ScopedHandle cancel(CreateEventW(nullptr, TRUE, TRUE, nullptr));
  CProgressReporter reporter(nullptr, nullptr, cancel.Get());
  const size_t size = 10000000;
  std::wstring large = MakeFile(L"large.bin", size);
  EXPECT_EQ(EraseFile(large.c_str(), true, kPatternOnes, nullptr, &reporter), 0u);
  std::string bytes = ReadFileBytes(large);
  ASSERT_EQ(bytes.size(), size);
  // Four chunks of 65536 make 262144 bytes of 0xFF; from there on the old 'a' bytes must be
  // untouched.
  EXPECT_TRUE(AllBytes(bytes, 0, 4 * 65536, '\xFF'));
  EXPECT_TRUE(AllBytes(bytes, 4 * 65536, size, 'a'));
  EXPECT_EQ(OverwriteFile(large.c_str(), kPatternOnes, &reporter), 0u);

  // No poll at all for a file of 150000 bytes.
  std::wstring small = MakeFile(L"small.bin", 150000);
  // The event is still set, but 150000 bytes are fewer than the 262144 written before the large
  // pass stopped, so this pass runs to its end.
  EXPECT_EQ(OverwriteFile(small.c_str(), kPatternOnes, &reporter), 150001u);
  EXPECT_TRUE(AllBytes(ReadFileBytes(small), 0, 150000, '\xFF'));
  EXPECT_EQ(EraseFile(small.c_str(), true, kPatternOnes, nullptr, &reporter), 150001u);
  EXPECT_EQ(GetFileAttributesW(small.c_str()), INVALID_FILE_ATTRIBUTES);
}

// The step before the deletion sees the file overwritten under its name and
// may delete it itself; the file goes only when the step agrees.
TEST_F(FileOverwriteTest, TheStepBeforeTheDeletionSeesTheOverwrittenFileAndDecides) {
  // In turn: the step agrees and the file is deleted for it; it refuses and the file stays; it
  // deletes the file itself and agrees, which still counts as deleted.
  const struct {
    bool agrees;
    bool deletes_itself;
    bool stays;
  } cases[] = {{true, false, false}, {false, false, true}, {true, true, false}};
  for (const auto& c : cases) {
    std::wstring path = MakeFile(L"entry.htm", 3000);
    std::string seen;
    auto step = [&] {
      // Sharing read, write and delete lets this open succeed beside a handle that has such
      // access, and lets the DeleteFileW below work while the reader is still open.
      ScopedHandle reader(CreateFileW(path.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, 0, nullptr));
      // The buffer is larger than the 3000 bytes expected, so a file that had grown would show. If
      // the open fails, read stays 0 and the text ends up empty.
      seen.assign(4000, '\0');
      DWORD read = 0;
      ReadFile(reader.Get(), seen.data(), static_cast<DWORD>(seen.size()), &read, nullptr);
      seen.resize(read);
      if (c.deletes_itself) {
        EXPECT_TRUE(DeleteFileW(path.c_str()));
      }
      return c.agrees;
    };
    bool deleted = false;
    OverwriteOutcome outcome = OverwriteThenDeleteFile(path.c_str(), kPatternOnes, step, &deleted);
    EXPECT_EQ(outcome.status, OverwriteStatus::kDone);
    EXPECT_EQ(outcome.size, 3000u);
    // The size is tested first because AllBytes is true for an empty range, so a step that never
    // ran or read nothing would otherwise pass.
    EXPECT_TRUE(seen.size() == 3000 && AllBytes(seen, 0, seen.size(), '\xFF')) << c.agrees;
    EXPECT_EQ(deleted, c.agrees);
    EXPECT_EQ(GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES, c.stays) << c.agrees;
    // Clears away the file that the refusing case leaves; in the other cases there is nothing to
    // delete and the failure does not matter.
    DeleteFileW(path.c_str());
  }
}

TEST_F(FileOverwriteTest, SizeAndTextReaders) {
  std::wstring text = folder_.Child(L"text.txt");
  // The length is passed because the NUL inside the literal would end the string early; 14 takes
  // all of it but the last letter.
  ASSERT_TRUE(WriteFileBytes(text, std::string("a\r\nb\r\r\n%s\0after", 14)));
  uint64_t size = 7;
  EXPECT_TRUE(GetFileSizeByPath(text.c_str(), &size));
  EXPECT_EQ(size, 14u);
  // Each CR LF pair becomes LF, the extra CR before the second pair stays, the percent sign is
  // plain text, and reading ends at the NUL.
  EXPECT_EQ(ReadTextFile(text.c_str()), "a\nb\r\n%s");

  // Set again so that the check below can tell that a failed call leaves the caller's value alone.
  size = 7;
  EXPECT_FALSE(GetFileSizeByPath(folder_.Child(L"absent.txt").c_str(), &size));
  EXPECT_EQ(size, 7u);
  EXPECT_EQ(ReadTextFile(folder_.Child(L"absent.txt").c_str()), "");
}

// Each erase runs on a worker thread of its own: random bytes must come on
// every one of them, one after the other.
DWORD WINAPI MakeRandomChunk(void* parameter) {
  *static_cast<size_t*>(parameter) = MakeOverwriteChunk(kPatternRandom, 4096).size();
  return 0;
}

TEST(OverwritePassThreads, RandomBytesComeOnThreadAfterThread) {
  for (int thread = 0; thread < 3; ++thread) {
    // Starts at 0 so that a worker that made no bytes shows. Waiting for each worker before the
    // next is created makes the threads follow one another.
    size_t length = 0;
    ScopedHandle worker(CreateThread(nullptr, 0, &MakeRandomChunk, &length, 0, nullptr));
    ASSERT_TRUE(worker.IsValid());
    ASSERT_EQ(WaitForSingleObject(worker.Get(), 30000), WAIT_OBJECT_0);
    EXPECT_EQ(length, 4096u) << thread;
  }
}

}  // namespace
