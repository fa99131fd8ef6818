#include "tests/support/message_pump.h"

bool PumpMessagesUntil(const std::function<bool()>& condition, DWORD timeout_ms) {
  const HANDLE wake = MessagePumpWakeEvent();
  DWORD start = GetTickCount();
  for (;;) {
    // Reset before the test: a change after it sets the event again.
    ResetEvent(wake);
    if (condition()) return true;
    DWORD waited = GetTickCount() - start;
    if (waited >= timeout_ms) return false;
    MsgWaitForMultipleObjectsEx(1, &wake, timeout_ms - waited, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }
}
