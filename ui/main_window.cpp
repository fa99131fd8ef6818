/*
 * Keeps one function pointer and asks it afresh at each lookup.
 */
#include "ui/main_window.h"

namespace {

MainWindowSource main_window_source = nullptr;

}  // namespace

void SetMainWindowSource(MainWindowSource source) { main_window_source = source; }

HWND GetMainWindow() { return main_window_source ? main_window_source() : nullptr; }
