#pragma once

#include <windows.h>

#include <string>

class CPlugin;

// Carries a cleaner's progress texts to the user interface, at most once per
// interval when one is set, and answers whether the user cancelled.
class CProgressReporter {
 public:
  using TickSource = DWORD (*)();

  CProgressReporter(CPlugin* owner, const wchar_t* prefix, HANDLE cancel_event);

  // True when the text was passed on (or there is no owner), false when the
  // interval held it back.
  virtual bool Report(const wchar_t* text, int step, int step_count);
  virtual bool IsCancelled();
  virtual void SetInterval(DWORD milliseconds);
  virtual void ClearInterval();

  // Tests replace the system tick count.
  void SetTickSource(TickSource source) { tickSource = source; }

  // A test build of the program answers IsCancelled in its stead, given the
  // reporter's cleaner and the cancel event, to hold a run at a point of its
  // choosing.
  using CancelCheck = bool (*)(const CPlugin* owner, HANDLE cancel_event);
  static void SetCancelCheck(CancelCheck check);

 private:
  CPlugin* owner;
  std::wstring prefix;
  HANDLE cancelEvent;
  DWORD interval = 0;
  DWORD lastTick = 0;
  TickSource tickSource = &GetTickCount;
};
