#include "engine/progress_reporter.h"

#include "engine/plugin.h"

CProgressReporter::CProgressReporter(CPlugin* owner, const wchar_t* prefix, HANDLE cancel_event)
    : owner(owner), prefix(prefix ? prefix : L""), cancelEvent(cancel_event) {}

bool CProgressReporter::Report(const wchar_t* text, int step, int step_count) {
  if (!owner) return true;
  std::wstring message = prefix + (text ? text : L"");
  if (interval != 0) {
    // Unsigned arithmetic keeps the wrap of the tick count harmless.
    if (tickSource() - lastTick <= interval) return false;
    lastTick = tickSource();
  }
  owner->ReportProgress(message, step, step_count);
  return true;
}

bool CProgressReporter::IsCancelled() {
  return cancelEvent && WaitForSingleObject(cancelEvent, 0) == WAIT_OBJECT_0;
}

void CProgressReporter::SetInterval(DWORD milliseconds) { interval = milliseconds; }

void CProgressReporter::ClearInterval() { interval = 0; }
