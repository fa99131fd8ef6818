#include "services/thread_buffer.h"

#include <gtest/gtest.h>
#include <psapi.h>
#include <windows.h>

#include <cstdint>
#include <functional>

#include "framework/scoped_handle.h"

namespace {

DWORD WINAPI RunWork(void* work) {
  (*static_cast<std::function<void()>*>(work))();
  return 0;
}

// Runs `work` on a thread of its own, to the thread's end.
void RunOnThread(std::function<void()> work) {
  ScopedHandle thread(CreateThread(nullptr, 0, &RunWork, &work, 0, nullptr));
  ASSERT_TRUE(thread.IsValid());
  ASSERT_EQ(WaitForSingleObject(thread.Get(), 30000), WAIT_OBJECT_0);
}

int64_t ResidentBytes() {
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof(counters);
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters))) {
    return -1;
  }
  return static_cast<int64_t>(counters.WorkingSetSize);
}

TEST(ThreadByteBufferTest, EachThreadKeepsItsOwnFromCallToCall) {
  std::vector<unsigned char>* mine = ThreadByteBuffer();
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(ThreadByteBuffer(), mine);
  RunOnThread([mine] {
    std::vector<unsigned char>* its = ThreadByteBuffer();
    EXPECT_NE(its, nullptr);
    EXPECT_NE(its, mine);
    EXPECT_EQ(ThreadByteBuffer(), its);
  });
}

// Thread after thread fills a large buffer of its own and ends: the process
// keeps none of them.
TEST(ThreadByteBufferTest, ABufferGoesWithItsThread) {
  constexpr size_t kBytes = 8 << 20;
  constexpr int kThreads = 24;
  const int64_t before = ResidentBytes();
  ASSERT_GT(before, 0);
  for (int thread = 0; thread < kThreads; ++thread) {
    RunOnThread([] { ThreadByteBuffer()->assign(kBytes, 0xA5); });
  }
  // All of them kept would be kThreads * kBytes.
  EXPECT_LT(ResidentBytes() - before, static_cast<int64_t>(4 * kBytes));
}

}  // namespace
