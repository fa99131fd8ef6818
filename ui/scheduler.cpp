/*
 * Reminds the user by a thread timer whose procedure compares the clock with the last due moment
 * and shows the hidden main window when the interval has passed. The timer procedure gets no
 * object, so key, interval, last moment and flags live in one file-wide state that the constructor
 * fills before it starts the timer. Saving a new choice writes it and loads the state again with
 * the timer's work suspended.
 */
#include "ui/scheduler.h"

#include <limits>
#include <string>

#include "services/reg_value.h"
#include "ui/main_window.h"

namespace {

constexpr UINT_PTR kTimerId = 69122;
constexpr UINT kTimerMilliseconds = 9000;
constexpr int64_t kMinutesPerDay = 1440;

int64_t LocalMinutes() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return MinutesSince1601(now);
}

// Shared with the timer procedure, which gets no object.
struct ScheduleState {
  CString key;
  int interval = 0;
  int64_t lastMinutes = 0;
  // Set while the window is being shown, so that a tick arriving meanwhile does nothing.
  bool busy = false;
  bool suspended = false;
  CScheduler::MinuteClock clock = LocalMinutes;
};

ScheduleState state;

// The words must match those RunText writes, "dialy" included. Any other text, such as "manually"
// or "bootup", gives 0, which means no reminders.
int IntervalDays(const CString& mode) {
  if (mode.CompareNoCase(L"monthly") == 0) return 30;
  if (mode.CompareNoCase(L"weekly") == 0) return 7;
  if (mode.CompareNoCase(L"dialy") == 0) return 1;
  return 0;
}

// "Run" and "Last" are read without creating them.
CString ReadUnsaved(const wchar_t* name, const wchar_t* fallback) {
  CRegString value(HKEY_LOCAL_MACHINE, state.key, name, fallback);
  value.SetNoWrite(true);
  return value.GetValue();
}

const wchar_t* RunText(int code) {
  switch (code) {
    case CScheduler::kManual:
      return L"manually";
    case CScheduler::kDaily:
      return L"dialy";
    case CScheduler::kWeekly:
      return L"weekly";
    case CScheduler::kMonthly:
      return L"monthly";
    case CScheduler::kBootup:
      return L"bootup";
    default:
      return nullptr;
  }
}

void RecordDue(int64_t now) {
  // Kept in memory first, so even if the registry write fails the next tick does not find the
  // reminder due again.
  state.lastMinutes = now;
  CRegString last(HKEY_LOCAL_MACHINE, state.key, L"Last", L"");
  last.type = REG_SZ;
  last.SetValue(std::to_wstring(now));
  last.Write();
  last.SetNoWrite(true);
}

void ShowMainWindow() {
  state.busy = true;
  HWND main = GetMainWindow();
  if (main && !IsWindowVisible(main)) {
    ShowWindow(main, SW_SHOW);
    SetForegroundWindow(main);
  }
  state.busy = false;
}

}  // namespace

CScheduler::CScheduler(const wchar_t* key_path) {
  state.key = key_path;
  Load();
  // Without a window SetTimer ignores the given id and returns a new one, which KillTimer needs.
  timer = SetTimer(nullptr, kTimerId, kTimerMilliseconds, TimerProc);
}

CScheduler::~CScheduler() { KillTimer(nullptr, timer); }

void CScheduler::Load() {
  state.interval = 0;
  // "Never" has no digits and reads as 0, so with an interval set the first tick is already due.
  CString last = ReadUnsaved(L"Last", L"Never");
  CString run = ReadUnsaved(L"Run", L"manually");
  state.lastMinutes = ReadDecimal(last);
  mode = run;
  state.interval = IntervalDays(run);
}

void CScheduler::ReloadInterval() {
  state.interval = 0;
  state.interval = IntervalDays(ReadUnsaved(L"Run", L"manually"));
}

// Weekly means 7 * 1440 = 10080 minutes: with a last moment of 1000, a tick at 11079 returns and
// one at 11080 is due. The interval is taken from the clock and not added to the last moment,
// where a huge stored value could overflow. A due moment is recorded even if the window is already
// visible.
void CALLBACK CScheduler::TimerProc(HWND, UINT, UINT_PTR, DWORD) {
  const int64_t now = state.clock();
  if (state.busy || state.suspended) return;
  ReloadInterval();
  if (state.interval == 0) return;
  // The clock's minutes are far from the limits; "Last" may be anything.
  if (state.lastMinutes > now - state.interval * kMinutesPerDay) return;
  RecordDue(now);
  ShowMainWindow();
}

void CScheduler::Suspend() { state.suspended = true; }

void CScheduler::Resume() { state.suspended = false; }

void CScheduler::SaveSchedule() {
  {
    CRegString run(HKEY_LOCAL_MACHINE, state.key, L"Run", L"manually");
    // A code without a text, such as the initial -1, leaves the value as it was read.
    if (const wchar_t* text = RunText(chosen)) run.SetValue(text);
    run.Write();
  }
  Suspend();
  Load();
  Resume();
}

void CScheduler::SetClock(MinuteClock clock) { state.clock = clock ? clock : LocalMinutes; }

int64_t MinutesSince1601(const SYSTEMTIME& time) {
  FILETIME file_time;
  if (!SystemTimeToFileTime(&time, &file_time)) return 0;
  const int64_t units =
      static_cast<int64_t>(uint64_t{file_time.dwHighDateTime} << 32 | file_time.dwLowDateTime);
  // FILETIME counts units of 100 nanoseconds, 600,000,000 to the minute; a started minute is
  // dropped.
  return units / 600'000'000;
}

int64_t ReadDecimal(const wchar_t* text) {
  const wchar_t* p = text ? text : L"";
  while (*p == L' ' || (*p >= L'\t' && *p <= L'\r')) ++p;
  const bool negative = *p == L'-';
  if (*p == L'-' || *p == L'+') ++p;
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  int64_t magnitude = 0;
  for (; *p >= L'0' && *p <= L'9'; ++p) {
    const int digit = *p - L'0';
    // Tests before multiplying, so nothing overflows: after 922337203685477580 a 7 still fits and
    // gives exactly the maximum, while an 8 stops there. The lowest result is therefore the
    // negated maximum.
    if (magnitude > (kMax - digit) / 10) {
      magnitude = kMax;
      break;
    }
    magnitude = magnitude * 10 + digit;
  }
  return negative ? -magnitude : magnitude;
}
