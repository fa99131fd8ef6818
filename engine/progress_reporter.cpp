/*
 * Forwards a cleaner's progress texts with a prefix and a rate limit, and polls for cancellation.
 */
#include "engine/progress_reporter.h"

#include <atomic>

#include "engine/plugin.h"

namespace {

std::atomic<CProgressReporter::CancelCheck> cancel_check{nullptr};

}  // namespace

CProgressReporter::CProgressReporter(CPlugin* owner, const wchar_t* prefix, HANDLE cancel_event)
    : owner(owner), prefix(prefix ? prefix : L""), cancelEvent(cancel_event) {}

bool CProgressReporter::Report(const wchar_t* text, int step, int step_count) {
  if (!owner) return true;
  std::wstring message = prefix + (text ? text : L"");
  // The last tick moves only when a text passes: with interval 100 and a pass at tick 1000, tick
  // 1100 is held back and 1101 goes through.
  if (interval != 0) {
    // Unsigned arithmetic keeps the wrap of the tick count harmless.
    if (tickSource() - lastTick <= interval) return false;
    lastTick = tickSource();
  }
  owner->ReportProgress(message, step, step_count);
  return true;
}

bool CProgressReporter::IsCancelled() {
  // An installed check replaces the event entirely.
  if (CancelCheck check = cancel_check.load()) return check(owner, cancelEvent);
  // The zero time-out polls without blocking; a null event means not cancelled.
  return cancelEvent && WaitForSingleObject(cancelEvent, 0) == WAIT_OBJECT_0;
}

void CProgressReporter::SetCancelCheck(CancelCheck check) { cancel_check = check; }

void CProgressReporter::SetInterval(DWORD milliseconds) { interval = milliseconds; }

void CProgressReporter::ClearInterval() { interval = 0; }
