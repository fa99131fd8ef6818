#pragma once

#include <windows.h>

#include <functional>

// Runs the thread's message loop until the condition holds; false when the
// time ran out first.
bool PumpMessagesUntil(const std::function<bool()>& condition, DWORD timeout_ms);
