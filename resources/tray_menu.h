#pragma once

// The tray icon's menu, its commands and its icon.
#define IDR_TRAY_MENU 138
#define IDI_TRAY 140
#define ID_TRAY_RESTORE 32774
#define ID_TRAY_ABOUT 32775
#define ID_TRAY_EXIT 32776
