#pragma once

#include <windows.h>

#include <shellapi.h>

// The program's icon in the notification area. A hidden window of its own
// receives the shell's notifications: a right click opens the menu whose
// resource id is the icon id, a double click runs the menu's default item.
// The icon comes back when the taskbar is created again.
class CSystemTray {
 public:
  // Called with the whole loaded menu just before it is shown.
  using PopupHook = void (*)(HMENU menu);

  CSystemTray();
  virtual ~CSystemTray();
  CSystemTray(const CSystemTray&) = delete;
  CSystemTray& operator=(const CSystemTray&) = delete;

  // Adds the icon. The notifications go to the parent when one is given,
  // else to the tray's own window. False when the shell has no tray or the
  // icon could not be added.
  bool Create(HWND parent, UINT message, const wchar_t* tip, HICON icon, UINT id, bool hidden);
  bool SetMenuDefaultItem(UINT item, bool by_position);
  // Null sends the commands to the main window.
  bool SetTargetWnd(HWND target);
  // True when the icon is gone (also when there never was one).
  bool RemoveIcon();

  virtual LRESULT OnTrayNotification(WPARAM id, LPARAM message);

  HWND GetSafeHwnd() const { return window; }

  PopupHook popupHook = nullptr;

 protected:
  virtual LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT OnTaskbarCreated();
  void OnSettingChange(UINT action);

 private:
  static LRESULT CALLBACK StaticWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  HWND Target() const;
  // The command a double click runs.
  UINT DefaultCommand() const;
  void ShowMenu(HWND target);
  void AddAgain();

  NOTIFYICONDATAW data;
  bool enabled = false;
  bool hidden = true;
  bool removed = true;
  bool readdOnRestart = false;
  UINT defaultItem = 0;
  bool defaultByPosition = true;
  HWND target = nullptr;
  UINT creationFlags = 0;
  HWND window = nullptr;
};

// The pop-up hook of the program's tray menu: "Restore" is checked while the
// main window is visible.
void UpdateTrayMenu(HMENU menu);

// The id of the registered message "TaskbarCreated", which the shell
// broadcasts when the taskbar is made again.
UINT TaskbarCreatedMessage();
