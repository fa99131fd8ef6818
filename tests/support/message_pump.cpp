#include "tests/support/message_pump.h"

bool PumpMessagesUntil(const std::function<bool()>& condition, DWORD timeout_ms) {
  DWORD start = GetTickCount();
  while (!condition()) {
    DWORD waited = GetTickCount() - start;
    if (waited >= timeout_ms) return false;
    MsgWaitForMultipleObjectsEx(0, nullptr, timeout_ms - waited, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }
  return true;
}
