/*
 * Checks when the cleanup reminder falls due, what it records and when it shows the main window.
 * Most tests store "Run" and "Last" in a registry key of their own, build a CScheduler on it, set
 * a fake clock counted in minutes and call the timer procedure directly. The minute then found in
 * "Last" tells whether the reminder ran. Clock, main window source and timer procedure are static,
 * so SetUp and TearDown put them in place and back around each test. The last test uses the real
 * clock and timer instead.
 */
#include "ui/scheduler.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/support/test_registry.h"
#include "ui/main_window.h"

namespace {

constexpr int64_t kDay = 1440;
constexpr int64_t kNow = 223'000'000;  // early 2025

int64_t fake_now = kNow;
int64_t FakeClock() { return fake_now; }

HWND test_main_window = nullptr;
HWND TestMainWindow() { return test_main_window; }

// Called when the main window is being shown.
std::function<void()> on_show;

// WM_SHOWWINDOW with a nonzero wparam means the window is about to be shown. It is sent during the
// show call itself, so on_show runs while the scheduler is still inside its timer procedure.
LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_SHOWWINDOW && wparam && on_show) on_show();
  return DefWindowProcW(window, message, wparam, lparam);
}

class SchedulerTest : public testing::Test {
 protected:
  void SetUp() override {
    fake_now = kNow;
    CScheduler::SetClock(FakeClock);
    WNDCLASSW window_class = {};
    window_class.lpfnWndProc = MainWindowProc;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = L"SchedulerTestMain";
    // The class stays registered for the whole process, so in later tests this call fails and the
    // class from the first one serves.
    RegisterClassW(&window_class);
    test_main_window = CreateWindowExW(0, L"SchedulerTestMain", L"main", WS_OVERLAPPEDWINDOW, 0, 0,
                                       200, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(test_main_window, nullptr);
  }

  // Without it the schedule finds no main window; showing one takes Wine a
  // while.
  static void UseMainWindow() { SetMainWindowSource(TestMainWindow); }

  void TearDown() override {
    // on_show refers to locals of a test body that has already ended, so it is dropped before the
    // window is touched.
    on_show = nullptr;
    SetMainWindowSource(nullptr);
    DestroyWindow(test_main_window);
    test_main_window = nullptr;
    CScheduler::SetClock(nullptr);
  }

  const wchar_t* Key() const { return test_key_.path().c_str(); }

  void StoreText(const wchar_t* name, const std::wstring& text) const {
    ASSERT_TRUE(WriteRegistryText(HKEY_LOCAL_MACHINE, test_key_.path(), name, text));
  }

  std::wstring Stored(const wchar_t* name) const {
    return ReadRegistryText(HKEY_LOCAL_MACHINE, test_key_.path(), name);
  }

  // Stands in for one firing of the timer, so the tests need neither waiting nor a message loop.
  static void Tick() { CScheduler::TimerProc(nullptr, WM_TIMER, 0, 0); }

  TestRegistryKey test_key_;
};

// Seconds and milliseconds are dropped: 00:01:59.999 is one minute past midnight, not two. The
// third field is the day of the week. 1970-01-01 lies 134,774 days after the start, and 134,774 *
// 1440 = 194,074,560. The impossible month 13 gives 0.
TEST(MinutesSince1601, CountsWallClockMinutes) {
  const struct {
    SYSTEMTIME time;
    int64_t minutes;
  } cases[] = {
      {{1601, 1, 1, 1, 0, 0, 0, 0}, 0},
      {{1970, 1, 4, 1, 0, 0, 0, 0}, 194'074'560},
      {{1970, 1, 4, 1, 0, 1, 59, 999}, 194'074'561},
      {{2006, 1, 4, 5, 14, 7, 0, 0}, 213'015'727},
      {{2006, 13, 4, 5, 14, 7, 0, 0}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(MinutesSince1601(c.time), c.minutes) << c.time.wYear;
}

// Leading blanks and one sign are accepted and reading stops at the first character that is no
// digit, so "- 5" gives 0. Values too large stop at INT64_MAX, or at -INT64_MAX on the negative
// side, rather than wrap.
TEST(ReadDecimal, ReadsLikeAtoiWithoutOverflow) {
  const struct {
    const wchar_t* text;
    int64_t value;
  } cases[] = {
      {L"213015727", 213'015'727},
      {L"  \t-42abc", -42},
      {L"+7", 7},
      {L"Never", 0},
      {L"", 0},
      {L"- 5", 0},
      {L"99999999999999999999999", INT64_MAX},
      {L"-99999999999999999999999", -INT64_MAX},
      {L"\xFF11\xFF12", 0},  // full-width digits are not digits
  };
  for (const auto& c : cases) EXPECT_EQ(ReadDecimal(c.text), c.value) << c.text;
  EXPECT_EQ(ReadDecimal(nullptr), 0);
}

TEST_F(SchedulerTest, EachModeRemindsAfterItsInterval) {
  const struct {
    const wchar_t* run;
    int64_t days;
  } cases[] = {
      {L"dialy", 1}, {L"weekly", 7}, {L"monthly", 30}, {L"WEEKLY", 7}, {L"Monthly", 30},
  };
  for (const auto& c : cases) {
    StoreText(L"Run", c.run);
    // For weekly this is 223,000,000 - 7 * 1440 = 222,989,920. The stored value is one more, so at
    // kNow only 10,079 minutes have passed and nothing happens; one minute later it is 10,080 and
    // the reminder is due.
    const int64_t last = kNow - c.days * kDay;
    StoreText(L"Last", std::to_wstring(last + 1));
    CScheduler schedule(Key());
    Tick();
    EXPECT_EQ(Stored(L"Last"), std::to_wstring(last + 1)) << c.run << " is not due a minute early";
    fake_now = kNow + 1;
    Tick();
    EXPECT_EQ(Stored(L"Last"), std::to_wstring(kNow + 1)) << c.run;
    // The next mode counts from kNow again, so the clock goes back before it.
    fake_now = kNow;
  }
}

TEST_F(SchedulerTest, ModesWithoutATimerNeverRemind) {
  // The stored word for the daily mode is "dialy", so "daily" counts as unknown here and sets no
  // reminder. A "Last" of 0 would be long overdue in any timed mode.
  for (const wchar_t* run : {L"manually", L"bootup", L"daily", L""}) {
    StoreText(L"Run", run);
    StoreText(L"Last", L"0");
    CScheduler schedule(Key());
    Tick();
    EXPECT_EQ(Stored(L"Last"), L"0") << run;
  }
}

TEST_F(SchedulerTest, ManualAndBootupComeFromTheLoadedMode) {
  const struct {
    const wchar_t* run;  // null: absent
    bool manual, bootup;
  } cases[] = {
      {nullptr, true, false},   {L"manually", true, false}, {L"MANUALLY", true, false},
      {L"bootup", false, true}, {L"dialy", false, false},   {L"daily", false, false},
  };
  for (const auto& c : cases) {
    // A fresh key for each case keeps "Run" truly absent in the first one. An absent mode counts
    // as manual, while an unknown word is neither manual nor bootup.
    TestRegistryKey key;
    if (c.run) {
      ASSERT_TRUE(WriteRegistryText(HKEY_LOCAL_MACHINE, key.path(), L"Run", c.run));
    }
    CScheduler schedule(key.path().c_str());
    EXPECT_EQ(schedule.IsManual(), c.manual) << (c.run ? c.run : L"absent");
    EXPECT_EQ(schedule.IsBootup(), c.bootup) << (c.run ? c.run : L"absent");
  }
}

TEST_F(SchedulerTest, ReadingCreatesNothing) {
  { CScheduler schedule(Key()); }
  // Building a schedule on an empty key must not write defaults into it.
  EXPECT_EQ(Stored(L"Run"), L"(none)");
  EXPECT_EQ(Stored(L"Last"), L"(none)");
}

TEST_F(SchedulerTest, UnreadableLastIsDueAtOnceAndTheNextFollowsAfterTheInterval) {
  // The cast gives the null the same type as the other elements; with a plain nullptr the type of
  // the list could not be deduced. Null stands for an absent "Last".
  for (const wchar_t* last : {L"Never", L"abc", L"-5", static_cast<const wchar_t*>(nullptr)}) {
    // The ticks below write "Last", so each case needs a key without the record of the case
    // before.
    TestRegistryKey key;
    auto stored_last = [&] { return ReadRegistryText(HKEY_LOCAL_MACHINE, key.path(), L"Last"); };
    ASSERT_TRUE(WriteRegistryText(HKEY_LOCAL_MACHINE, key.path(), L"Run", L"weekly"));
    if (last) {
      ASSERT_TRUE(WriteRegistryText(HKEY_LOCAL_MACHINE, key.path(), L"Last", last));
    }
    CScheduler schedule(key.path().c_str());
    fake_now = kNow;
    Tick();
    EXPECT_EQ(stored_last(), std::to_wstring(kNow));
    DWORD type = 0;
    std::string data;
    ASSERT_TRUE(ReadRegistryValue(HKEY_LOCAL_MACHINE, key.path(), L"Last", &type, &data));
    // The new time is stored as decimal text, the same form in which it is read.
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    // 7 * 1440 - 1 = 10,079 minutes after the reminder: one minute short of the weekly interval.
    fake_now = kNow + 7 * kDay - 1;
    Tick();
    EXPECT_EQ(stored_last(), std::to_wstring(kNow));
    fake_now = kNow + 7 * kDay;
    Tick();
    EXPECT_EQ(stored_last(), std::to_wstring(kNow + 7 * kDay));
  }
}

TEST_F(SchedulerTest, LastInTheFutureOrAtTheLimitsWaits) {
  StoreText(L"Run", L"weekly");
  // The first value is one minute after kNow. The next two are the largest signed and unsigned
  // 32-bit numbers; cut to a signed 32-bit number, 4294967295 would become -1 and look long
  // overdue. The last does not fit into 64 bits. Each lies ahead of the clock, so the tick must
  // leave it alone.
  for (const wchar_t* last :
       {L"223000001", L"2147483647", L"4294967295", L"99999999999999999999"}) {
    StoreText(L"Last", last);
    CScheduler schedule(Key());
    Tick();
    EXPECT_EQ(Stored(L"Last"), last);
  }
}

TEST_F(SchedulerTest, ReminderShowsAHiddenMainWindowAndOnlyRecordsForAVisibleOne) {
  UseMainWindow();
  StoreText(L"Run", L"dialy");
  CScheduler schedule(Key());
  ASSERT_FALSE(IsWindowVisible(test_main_window));
  int shown = 0;
  on_show = [&] { ++shown; };
  Tick();
  EXPECT_TRUE(IsWindowVisible(test_main_window));
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(Stored(L"Last"), std::to_wstring(kNow));

  // A day later the reminder is due again, but the window is already visible: the time is recorded
  // and no second show takes place.
  fake_now = kNow + kDay;
  Tick();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(Stored(L"Last"), std::to_wstring(kNow + kDay));
}

// UseMainWindow is not called, so the scheduler cannot find the window although it exists. The
// reminder still counts as given and its time is stored.
TEST_F(SchedulerTest, NoMainWindowOnlyRecords) {
  StoreText(L"Run", L"dialy");
  CScheduler schedule(Key());
  Tick();
  EXPECT_EQ(Stored(L"Last"), std::to_wstring(kNow));
  EXPECT_FALSE(IsWindowVisible(test_main_window));
}

TEST_F(SchedulerTest, TimerDoesNotRunAgainWhileItShowsTheWindow) {
  UseMainWindow();
  StoreText(L"Run", L"dialy");
  CScheduler schedule(Key());
  int nested = 0;
  on_show = [&] {
    ++nested;
    // By this clock the nested call comes 100 * 1440 = 144,000 minutes later and would be due. It
    // must return without doing anything, and "Last" must still hold the minute of the outer call.
    fake_now = kNow + 100 * kDay;
    Tick();
  };
  Tick();
  EXPECT_EQ(nested, 1);
  EXPECT_EQ(Stored(L"Last"), std::to_wstring(kNow));
}

TEST_F(SchedulerTest, SuspendedTimerDoesNothing) {
  StoreText(L"Run", L"dialy");
  CScheduler schedule(Key());
  // No "Last" is stored, so the daily reminder is already due and only the suspension holds the
  // first tick back. The same tick after Resume records at once.
  CScheduler::Suspend();
  Tick();
  EXPECT_EQ(Stored(L"Last"), L"(none)");
  CScheduler::Resume();
  Tick();
  EXPECT_EQ(Stored(L"Last"), std::to_wstring(kNow));
}

TEST_F(SchedulerTest, RunChangedByAnyoneTakesEffectAtTheNextCall) {
  StoreText(L"Run", L"manually");
  CScheduler schedule(Key());
  StoreText(L"Run", L"weekly");
  // The tick reads "Run" afresh and finds weekly with no "Last", so it is due. IsManual still
  // answers from the mode loaded when the schedule was built.
  Tick();
  EXPECT_EQ(Stored(L"Last"), std::to_wstring(kNow));
  EXPECT_TRUE(schedule.IsManual());
}

TEST_F(SchedulerTest, SaveScheduleWritesTheChosenModeAndReloads) {
  const struct {
    int code;
    const wchar_t* run;
    bool manual, bootup;
  } cases[] = {
      {CScheduler::kManual, L"manually", true, false},
      {CScheduler::kDaily, L"dialy", false, false},
      {CScheduler::kWeekly, L"weekly", false, false},
      {CScheduler::kMonthly, L"monthly", false, false},
      {CScheduler::kBootup, L"bootup", false, true},
      {5, L"bootup", false, true},  // not a choice: the stored mode stays
  };
  // One schedule goes through the cases in order. The last case relies on this: code 5 leaves the
  // "bootup" that the case before it stored.
  CScheduler schedule(Key());
  for (const auto& c : cases) {
    schedule.SetChosen(c.code);
    schedule.SaveSchedule();
    EXPECT_EQ(Stored(L"Run"), c.run) << c.code;
    EXPECT_EQ(schedule.IsManual(), c.manual) << c.code;
    EXPECT_EQ(schedule.IsBootup(), c.bootup) << c.code;
  }
  // "Last" is read again too: a copy elsewhere recorded a reminder just now.
  StoreText(L"Last", std::to_wstring(kNow));
  schedule.SetChosen(CScheduler::kDaily);
  schedule.SaveSchedule();
  // One minute short of a day after the stored "Last". A schedule that had not picked that value
  // up would find the reminder due and overwrite it.
  fake_now = kNow + kDay - 1;
  Tick();
  EXPECT_EQ(Stored(L"Last"), std::to_wstring(kNow));
}

TEST_F(SchedulerTest, RealTimerFiresInTheMessageLoop) {
  UseMainWindow();
  // Null takes the fake clock of SetUp away, so real local time is used from here on.
  CScheduler::SetClock(nullptr);
  StoreText(L"Run", L"dialy");
  const ULONGLONG start = GetTickCount64();
  CScheduler schedule(Key());
  // Runs a message loop until the reminder has recorded its time, for at most 60 seconds. Each
  // wait ends after 200 ms or as soon as a message arrives, so the registry is looked at
  // regularly.
  while (Stored(L"Last") == L"(none)" && GetTickCount64() - start < 60'000) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 200, QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }
  const ULONGLONG elapsed = GetTickCount64() - start;
  ASSERT_NE(Stored(L"Last"), L"(none)");
  // Building the schedule must not remind by itself; the first reminder comes from the timer, no
  // sooner than 8.5 seconds after the start.
  EXPECT_GE(elapsed, 8'500u);
  SYSTEMTIME now;
  GetLocalTime(&now);
  // The minute may turn between the record and this reading, so a difference of one is accepted.
  EXPECT_LE(MinutesSince1601(now) - ReadDecimal(Stored(L"Last").c_str()), 1);
  EXPECT_TRUE(IsWindowVisible(test_main_window));
}

}  // namespace
