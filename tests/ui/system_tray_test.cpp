/*
 * Drives a CSystemTray against the real shell, with a real main window and pop-up menu. Mouse
 * events are not simulated: Notify sends the icon's callback message straight to the tray's
 * window. What comes out lands in two globals, commands from the window procedure and menu_seen
 * from the pop-up hook, which SetUp clears for each test. Whether the icon exists is asked of the
 * shell itself, not of the tray object.
 */
#include "ui/system_tray.h"

#include <gtest/gtest.h>

#include <vector>

#include "resources/tray_menu.h"
#include "ui/main_window.h"

namespace {

constexpr UINT kNotifyMessage = 40102;
// The same number as the menu resource; Create is given no other menu id.
constexpr UINT kIconId = IDR_TRAY_MENU;

std::vector<WPARAM> commands;  // WM_COMMAND received by the main window

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_COMMAND) commands.push_back(wparam);
  return DefWindowProcW(window, message, wparam, lparam);
}

HWND test_main_window = nullptr;
HWND TestMainWindow() { return test_main_window; }

// What the pop-up hook saw of the menu about to be shown.
struct MenuSeen {
  int calls = 0;
  UINT defaultItem = 0;
  bool restoreChecked = false;
  bool restoreBold = false;
};
MenuSeen menu_seen;

void CALLBACK CloseMenu(HWND, UINT, UINT_PTR timer, DWORD) {
  // A timer repeats until killed, and a second tick could close a later menu.
  KillTimer(nullptr, timer);
  EndMenu();
}

void MenuRecordingHook(HMENU menu) {
  // The update comes first so that the state recorded below is the one the user would see.
  UpdateTrayMenu(menu);
  HMENU popup = GetSubMenu(menu, 0);
  ++menu_seen.calls;
  // FALSE asks for the command id of the default item instead of its position.
  menu_seen.defaultItem = GetMenuDefaultItem(popup, FALSE, 0);
  const UINT state = GetMenuState(popup, ID_TRAY_RESTORE, MF_BYCOMMAND);
  menu_seen.restoreChecked = state & MF_CHECKED;
  menu_seen.restoreBold = state & MF_DEFAULT;
  // Showing the menu blocks in its own message loop, which still dispatches timers. This one
  // closes the menu after 100 ms; without it the test would wait for a user.
  SetTimer(nullptr, 0, 100, CloseMenu);
}

// Whether the shell knows an icon of that window and id.
bool ShellHasIcon(HWND window, UINT id) {
  // NIM_MODIFY fails for an icon the shell does not know, which makes it a query. The tip is the
  // one SetUp gave, so a hit changes nothing visible.
  NOTIFYICONDATAW probe = {};
  probe.cbSize = NOTIFYICONDATAW_V2_SIZE;
  probe.hWnd = window;
  probe.uID = id;
  probe.uFlags = NIF_TIP;
  wcscpy(probe.szTip, L"Quentor Erase");
  return Shell_NotifyIconW(NIM_MODIFY, &probe);
}

// Removes the icon behind the tray object's back, so the tray still takes it as present.
void ForgetIcon(HWND window, UINT id) {
  NOTIFYICONDATAW probe = {};
  probe.cbSize = NOTIFYICONDATAW_V2_SIZE;
  probe.hWnd = window;
  probe.uID = id;
  ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &probe));
}

class SystemTrayTest : public testing::Test {
 protected:
  void SetUp() override {
    commands.clear();
    menu_seen = {};
    WNDCLASSW window_class = {};
    window_class.lpfnWndProc = MainWindowProc;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = L"TrayTestMain";
    // Fails from the second test in a process on, as the class is already registered; the first
    // registration then serves, and the window creation below is what gets checked.
    RegisterClassW(&window_class);
    test_main_window = CreateWindowExW(0, L"TrayTestMain", L"main", WS_OVERLAPPEDWINDOW, 0, 0, 200,
                                       100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(test_main_window, nullptr);
    SetMainWindowSource(TestMainWindow);
    ASSERT_TRUE(tray_.Create(nullptr, kNotifyMessage, L"Quentor Erase",
                             LoadIconW(nullptr, IDI_APPLICATION), kIconId, false));
    // False means the item is given by command id; the double-click test passes true to give it by
    // position.
    ASSERT_TRUE(tray_.SetMenuDefaultItem(ID_TRAY_RESTORE, false));
    tray_.popupHook = MenuRecordingHook;
  }

  void TearDown() override {
    tray_.RemoveIcon();
    // Cleared before the window is destroyed, so that no one is handed a dead handle.
    SetMainWindowSource(nullptr);
    DestroyWindow(test_main_window);
  }

  LRESULT Notify(WPARAM id, LPARAM mouse) {
    // Laid out as the shell does it: icon id in WPARAM, mouse message in LPARAM. The send is
    // synchronous, so a right click returns only after its menu has closed.
    return SendMessageW(tray_.GetSafeHwnd(), kNotifyMessage, id, mouse);
  }

  CSystemTray tray_;
};

TEST_F(SystemTrayTest, IconIsAddedAndRemoved) {
  ASSERT_NE(tray_.GetSafeHwnd(), nullptr);
  EXPECT_TRUE(ShellHasIcon(tray_.GetSafeHwnd(), kIconId));
  EXPECT_TRUE(tray_.RemoveIcon());
  EXPECT_FALSE(ShellHasIcon(tray_.GetSafeHwnd(), kIconId));
  // Removing an icon that is already gone still counts as success.
  EXPECT_TRUE(tray_.RemoveIcon());
}

TEST_F(SystemTrayTest, RightClickShowsRestoreAsDefaultCheckedWhileTheMainWindowIsVisible) {
  ShowWindow(test_main_window, SW_SHOW);
  EXPECT_EQ(Notify(kIconId, WM_RBUTTONUP), 1);
  ASSERT_EQ(menu_seen.calls, 1);
  EXPECT_EQ(menu_seen.defaultItem, static_cast<UINT>(ID_TRAY_RESTORE));
  EXPECT_TRUE(menu_seen.restoreBold);
  EXPECT_TRUE(menu_seen.restoreChecked);

  ShowWindow(test_main_window, SW_HIDE);
  EXPECT_EQ(Notify(kIconId, WM_RBUTTONUP), 1);
  ASSERT_EQ(menu_seen.calls, 2);
  EXPECT_TRUE(menu_seen.restoreBold);
  EXPECT_FALSE(menu_seen.restoreChecked);
  // Both menus were closed by the timer with nothing chosen, so no command may have been sent.
  EXPECT_TRUE(commands.empty());
}

TEST_F(SystemTrayTest, DoubleClickRunsTheDefaultItem) {
  EXPECT_EQ(Notify(kIconId, WM_LBUTTONDBLCLK), 1);
  EXPECT_EQ(commands, std::vector<WPARAM>{ID_TRAY_RESTORE});

  ASSERT_TRUE(tray_.SetMenuDefaultItem(3, true));  // "Exit", by position
  EXPECT_EQ(Notify(kIconId, WM_LBUTTONDBLCLK), 1);
  EXPECT_EQ(commands, (std::vector<WPARAM>{ID_TRAY_RESTORE, ID_TRAY_EXIT}));
}

TEST_F(SystemTrayTest, CommandsGoToTheTargetWindow) {
  // It shares the main window's class, so its commands land in the same vector. With the main
  // window source cleared, a command can only have come through the target set below.
  HWND other = CreateWindowExW(0, L"TrayTestMain", L"other", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                               nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(other, nullptr);
  SetMainWindowSource(nullptr);
  EXPECT_EQ(Notify(kIconId, WM_LBUTTONDBLCLK), 0);  // no target at all
  EXPECT_TRUE(commands.empty());
  EXPECT_TRUE(tray_.SetTargetWnd(other));
  EXPECT_EQ(Notify(kIconId, WM_LBUTTONDBLCLK), 1);
  EXPECT_EQ(commands.size(), 1u);
  DestroyWindow(other);
}

TEST_F(SystemTrayTest, NotificationOfAnotherIconIsIgnored) {
  EXPECT_EQ(Notify(kIconId + 1, WM_LBUTTONDBLCLK), 0);
  EXPECT_EQ(Notify(kIconId + 1, WM_RBUTTONUP), 0);
  EXPECT_TRUE(commands.empty());
  EXPECT_EQ(menu_seen.calls, 0);
  // A message of the tray's own icon gives 1 even when it leads to no action.
  EXPECT_EQ(Notify(kIconId, WM_MOUSEMOVE), 1);
}

TEST_F(SystemTrayTest, IconComesBackWhenTheTaskbarIsCreatedAgain) {
  const UINT taskbar_created = RegisterWindowMessageW(L"TaskbarCreated");
  ForgetIcon(tray_.GetSafeHwnd(), kIconId);  // as a restarted shell would
  ASSERT_FALSE(ShellHasIcon(tray_.GetSafeHwnd(), kIconId));
  // The shell broadcasts this registered message when it has made a new taskbar, which starts
  // without the icons added before.
  EXPECT_EQ(SendMessageW(tray_.GetSafeHwnd(), taskbar_created, 0, 0), 0);
  EXPECT_TRUE(ShellHasIcon(tray_.GetSafeHwnd(), kIconId));

  ForgetIcon(tray_.GetSafeHwnd(), kIconId);
  SendMessageW(tray_.GetSafeHwnd(), WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
  EXPECT_TRUE(ShellHasIcon(tray_.GetSafeHwnd(), kIconId));

  // An icon removed on purpose must stay away when the taskbar is created again.
  EXPECT_TRUE(tray_.RemoveIcon());
  SendMessageW(tray_.GetSafeHwnd(), taskbar_created, 0, 0);
  EXPECT_FALSE(ShellHasIcon(tray_.GetSafeHwnd(), kIconId));
}

}  // namespace
