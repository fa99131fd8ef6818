/*
 * Writes log lines to a file in a temporary current folder and matches the text against patterns,
 * as the time in each prefix varies. Later tests start child processes that run the routines
 * defined here: two write at the same time to show that lines stay whole, and one ends while
 * holding the lock. The rule behind the lock tests is that a line is written even when the lock
 * cannot be had.
 */
#include "services/log.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr int kLinesPerChild = 200;

// The log goes to the current folder; each test works in a folder of its own.
class LogTest : public testing::Test {
 protected:
  void SetUp() override {
    GetCurrentDirectoryW(MAX_PATH, previous_);
    ASSERT_TRUE(SetCurrentDirectoryW(folder_.path().c_str()));
  }
  // Runs before folder_ is destroyed; Windows does not remove a folder that is a process's current
  // one.
  void TearDown() override { SetCurrentDirectoryW(previous_); }

  std::string LogText() const { return ReadFileBytes(folder_.Child(kLogFileName)); }

  TempFolder folder_;
  wchar_t previous_[MAX_PATH] = L"";
};

// Has no anchors, so the tests can join it several times into one pattern.
const char kPrefix[] = R"(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d: )";

TEST_F(LogTest, LineIsPrefixAndMessageWithCrLf) {
  Log(L"OnClick(%s): %s\n", L"IECookies", CString(L"check"));
  // The percent signs are in the argument, not in the format, and must come out as they are.
  Log(L"%s", L"C:\\100%d\\%s%n\n");
  // Without a line end the next message continues on the same line, prefix included.
  Log(L"no line end");
  Log(L"%s", L"next\n");
  std::regex expected(std::string("^") + kPrefix + "OnClick\\(IECookies\\): check\r\n" + kPrefix +
                      R"(C:\\100%d\\%s%n)" + "\r\n" + kPrefix + "no line end" + kPrefix +
                      "next\r\n$");
  EXPECT_TRUE(std::regex_match(LogText(), expected)) << LogText();
}

TEST_F(LogTest, PrefixIsDayMonthYearAndTwentyFourHourTime) {
  SYSTEMTIME time = {};
  time.wYear = 2007;
  time.wMonth = 2;
  // Day 1 and month 2 differ, so swapping them would show; the single digits test the padding with
  // zeros, and hour 21 the 24-hour clock.
  time.wDay = 1;
  time.wHour = 21;
  time.wMinute = 5;
  time.wSecond = 3;
  EXPECT_EQ(FormatLogPrefix(time), L"01.02.2007 21:05:03: ");
}

TEST_F(LogTest, UnopenableFileLosesTheLineAndKeepsLastError) {
  ASSERT_TRUE(WriteFileBytes(folder_.Child(kLogFileName), "old\n"));
  {
    // Share mode 0 keeps the log from opening its file. The block closes the handle before LogText
    // reads the same file.
    ScopedHandle held(CreateFileW(folder_.Child(kLogFileName).c_str(), GENERIC_READ, 0, nullptr,
                                  OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held.IsValid());
    // An arbitrary value that the failed write must leave in place, so a caller can log before it
    // looks at its own error.
    SetLastError(1234);
    Log(L"%s", L"lost\n");
    EXPECT_EQ(GetLastError(), 1234u);
  }
  EXPECT_EQ(LogText(), "old\n");

  SetLastError(5678);
  Log(L"%s", L"written\n");
  EXPECT_EQ(GetLastError(), 5678u);
  EXPECT_NE(LogText().find("written"), std::string::npos);
}

QE_CHILD_ROUTINE(log_lines) {
  for (int i = 0; i < kLinesPerChild; ++i) {
    // Letter, number and a fixed run of 200 x give each line a known shape, so a piece of another
    // line inside it breaks the match.
    std::wstring line =
        L"child " + argument + L" line " + std::to_wstring(i) + std::wstring(200, L'x') + L"\n";
    Log(L"%s", line.c_str());
  }
  return 0;
}

TEST_F(LogTest, TwoProcessesWriteWholeLines) {
  ScopedHandle first = StartChild(L"log_lines", L"A");
  ScopedHandle second = StartChild(L"log_lines", L"B");
  ASSERT_TRUE(first.IsValid() && second.IsValid());
  ASSERT_EQ(WaitForExitCode(first), 0u);
  ASSERT_EQ(WaitForExitCode(second), 0u);

  // getline takes off the LF and leaves the CR, which is why the pattern ends in \r.
  std::regex whole(std::string(kPrefix) + "child [AB] line \\d+x{200}\r");
  std::istringstream lines(LogText());
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    ASSERT_TRUE(std::regex_match(line, whole)) << line;
  }
  // 2 * 200 = 400 lines, so a line lost to the other process is noticed as well as a torn one.
  EXPECT_EQ(count, 2 * kLinesPerChild);
}

QE_CHILD_ROUTINE(take_lock_and_die) {
  CZorvCriticalSection lock(nullptr, argument.c_str());
  if (!lock.Lock()) return 1;
  ExitProcess(0);  // never releases the semaphore
}

TEST_F(LogTest, LockHeldByADeadCopyDelaysButNeverStopsTheLog) {
  // The process id keeps test runs at the same time from sharing a semaphore.
  std::wstring name = L"Global\\QuentorEraserTestLock" + std::to_wstring(GetCurrentProcessId());
  CZorvCriticalSection lock(nullptr, name.c_str(), 300);
  ScopedHandle child = StartChild(L"take_lock_and_die", name);
  ASSERT_TRUE(child.IsValid());
  // Exit code 0 means that the child got the lock. Windows does not give back a semaphore's count
  // when its holder ends, so the Lock below fails.
  ASSERT_EQ(WaitForExitCode(child), 0u);

  EXPECT_FALSE(lock.Lock());
  AppendLogLine(lock, kLogFileName, L"still written\n");
  EXPECT_NE(LogText().find("still written\r\n"), std::string::npos);
}

TEST_F(LogTest, LockWithoutSemaphoreWritesUnlocked) {
  CZorvCriticalSection lock(nullptr, L"Global\\bad\\name\\with\\separators");
  EXPECT_FALSE(lock.Lock());
  EXPECT_FALSE(lock.Unlock());
  AppendLogLine(lock, kLogFileName, L"unlocked\n");
  EXPECT_NE(LogText().find("unlocked\r\n"), std::string::npos);
}

}  // namespace
