#pragma once

#include <windows.h>

#include <functional>

// Runs the thread's message loop until the condition holds; false when the
// time ran out first. The condition is tested again after every message and
// after every WakeMessagePumps, so a condition that another thread changes
// without a message must be followed by that call.
bool PumpMessagesUntil(const std::function<bool()>& condition, DWORD timeout_ms);

// The event that makes every pump test its condition again.
inline HANDLE MessagePumpWakeEvent() {
  static const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  return event;
}

// Makes every pump test its condition again.
inline void WakeMessagePumps() { SetEvent(MessagePumpWakeEvent()); }
