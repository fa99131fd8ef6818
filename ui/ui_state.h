#pragma once

// The main window's page state; the values are fixed.
enum UIState : int {
  Welcome = 0,
  Normal = 3,
  Scanning = 4,
  ScanResults = 5,
  EraseSettings = 6,
  Erasing = 7,
  EraseResults = 8,
};
