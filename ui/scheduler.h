#pragma once

#include <windows.h>

#include <cstdint>

#include "framework/cstring.h"
#include "ui/registry_keys.h"

// Brings the hidden main window back at the interval the user chose, to
// remind them to erase. A thread timer of the user-interface thread looks
// every 9 seconds; the mode is "Run", the last due moment "Last" (whole
// minutes since 1601 of local wall-clock time).
class CScheduler {
 public:
  // The codes the erase-settings page chooses.
  enum Choice { kManual = 0, kDaily = 1, kWeekly = 7, kMonthly = 30, kBootup = 773 };

  // Minutes since 1601-01-01 00:00 of the local wall-clock time.
  using MinuteClock = int64_t (*)();

  // Loads the schedule from the key below HKEY_LOCAL_MACHINE and starts the
  // timer on the calling thread. One instance at a time.
  explicit CScheduler(const wchar_t* key_path = kProductKey);
  ~CScheduler();
  CScheduler(const CScheduler&) = delete;
  CScheduler& operator=(const CScheduler&) = delete;

  // Reads "Run" and "Last" without creating them.
  void Load();
  // Reads only the interval from "Run".
  static void ReloadInterval();
  static void CALLBACK TimerProc(HWND window, UINT message, UINT_PTR event, DWORD ticks);
  static void Suspend();
  static void Resume();

  bool IsManual() const { return mode.CompareNoCase(L"manually") == 0; }
  bool IsBootup() const { return mode.CompareNoCase(L"bootup") == 0; }

  void SetChosen(int code) { chosen = code; }
  // Writes "Run" from the chosen code and loads the schedule again.
  void SaveSchedule();

  // Tests replace the clock; null restores the local time.
  static void SetClock(MinuteClock clock);

 private:
  CString mode;
  int chosen = -1;
  UINT_PTR timer = 0;
};

// Minutes since 1601-01-01 00:00 of a wall-clock time, or 0 when it is not a
// valid time.
int64_t MinutesSince1601(const SYSTEMTIME& time);

// Reads a decimal number the way atoi does (leading blanks, a sign, digits up
// to the first other character; no digits give 0), stopping at the limits of
// the type instead of overflowing.
int64_t ReadDecimal(const wchar_t* text);
