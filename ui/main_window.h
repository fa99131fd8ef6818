#pragma once

#include <windows.h>

// Where the schedule and the tray icon find the program's main window. The
// application names the source once it has a main window object; until then
// there is none.
using MainWindowSource = HWND (*)();

void SetMainWindowSource(MainWindowSource source);

// The main window, or null.
HWND GetMainWindow();
