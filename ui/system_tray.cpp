/*
 * Keeps one notification icon and the invisible window that hears about it. Create makes the
 * window and adds the icon; the shell's callback message then passes from StaticWindowProc through
 * WindowProc to OnTrayNotification, which shows the menu or sends a command to the target window.
 * One NOTIFYICONDATAW serves adding, re-adding and deleting, and its uID also names the menu
 * resource, so Create has to come before the menu calls.
 */
#include "ui/system_tray.h"

#include <cwchar>

#include "resources/tray_menu.h"
#include "ui/main_window.h"

namespace {

constexpr wchar_t kWindowClass[] = L"QuentorEraseTray";

bool RegisterTrayClass(WNDPROC procedure) {
  WNDCLASSW window_class = {};
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = kWindowClass;
  // A second tray object finds the class registered already, which serves it just as well.
  return RegisterClassW(&window_class) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// A menu resource of this program, destroyed with the object.
class LoadedMenu {
 public:
  explicit LoadedMenu(UINT id)
      : menu_(LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id))) {}
  ~LoadedMenu() {
    if (menu_) DestroyMenu(menu_);
  }
  LoadedMenu(const LoadedMenu&) = delete;
  LoadedMenu& operator=(const LoadedMenu&) = delete;

  HMENU Get() const { return menu_; }
  // A menu resource is a bar, and the pop-up to show is its first submenu. DestroyMenu takes
  // submenus along, so this handle must not outlive the object.
  HMENU First() const { return menu_ ? GetSubMenu(menu_, 0) : nullptr; }

 private:
  HMENU menu_;
};

}  // namespace

CSystemTray::CSystemTray() { ZeroMemory(&data, sizeof(data)); }

CSystemTray::~CSystemTray() {
  // The icon goes while the window it reports to still exists.
  RemoveIcon();
  if (window) DestroyWindow(window);
}

bool CSystemTray::Create(HWND parent, UINT message, const wchar_t* tip, HICON icon, UINT id,
                         bool create_hidden) {
  // The low byte of GetVersion is the major Windows version.
  enabled = LOBYTE(LOWORD(GetVersion())) >= 4;
  if (!enabled) return false;

  if (!window && RegisterTrayClass(StaticWindowProc)) {
    // An ordinary top-level window, never shown: a message-only window would not receive
    // broadcasts such as "TaskbarCreated".
    window = CreateWindowExW(0, kWindowClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                             GetModuleHandleW(nullptr), this);
  }

  data.cbSize = NOTIFYICONDATAW_V2_SIZE;
  data.hWnd = parent ? parent : window;
  data.uID = id;
  data.uCallbackMessage = message;
  data.hIcon = icon;
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  // wcsncpy writes no terminator when the tip has 127 or more characters, hence the zero set in
  // the last place.
  wcsncpy(data.szTip, tip ? tip : L"", 127);
  data.szTip[127] = L'\0';

  hidden = create_hidden;
  // RemoveIcon clears uFlags, so AddAgain takes them from this copy.
  creationFlags = data.uFlags;
  const bool added = Shell_NotifyIconW(NIM_ADD, &data);
  removed = hidden = !added;
  readdOnRestart = added;
  return added;
}

bool CSystemTray::SetMenuDefaultItem(UINT item, bool by_position) {
  if (defaultItem == item && defaultByPosition == by_position) return true;
  // These two members are what lasts. The menu loaded below is destroyed on return, and ShowMenu
  // applies them to its own copy, so the choice is kept even when false is returned.
  defaultItem = item;
  defaultByPosition = by_position;
  LoadedMenu menu(data.uID);
  if (!menu.First()) return false;
  ::SetMenuDefaultItem(menu.First(), item, by_position);
  return true;
}

bool CSystemTray::SetTargetWnd(HWND new_target) {
  target = new_target;
  return true;
}

bool CSystemTray::RemoveIcon() {
  // Cleared ahead of the early return, so a new taskbar does not bring back an icon that was taken
  // down on purpose.
  readdOnRestart = false;
  if (!enabled || removed) return true;
  data.uFlags = 0;
  if (Shell_NotifyIconW(NIM_DELETE, &data)) hidden = removed = true;
  return removed;
}

HWND CSystemTray::Target() const { return target ? target : GetMainWindow(); }

UINT CSystemTray::DefaultCommand() const {
  // By command, the stored item is the id itself; by position, the menu has to be loaded to look
  // the id up, and 0 means there is no menu.
  if (!defaultByPosition) return defaultItem;
  LoadedMenu menu(data.uID);
  return menu.First() ? GetMenuItemID(menu.First(), static_cast<int>(defaultItem)) : 0;
}

void CSystemTray::ShowMenu(HWND to) {
  LoadedMenu menu(data.uID);
  HMENU popup = menu.First();
  if (!popup) return;
  ::SetMenuDefaultItem(popup, defaultItem, defaultByPosition);
  POINT cursor = {};
  GetCursorPos(&cursor);
  // The owner must be in the foreground, or a click outside would not dismiss the menu.
  SetForegroundWindow(to);
  // The menu is loaded anew for each showing, so what the hook changes lasts only for this one.
  if (popupHook) popupHook(menu.Get());
  TrackPopupMenu(popup, 0, cursor.x, cursor.y, 0, to, nullptr);
  // Lets the menu close when the user clicks elsewhere.
  PostMessageW(to, WM_NULL, 0, 0);
}

LRESULT CSystemTray::OnTrayNotification(WPARAM id, LPARAM message) {
  // In this form of the callback wparam is the icon id and lparam carries the mouse message.
  if (id != data.uID) return 0;
  HWND to = Target();
  if (!to) return 0;
  switch (LOWORD(message)) {
    case WM_RBUTTONUP:
      ShowMenu(to);
      break;
    case WM_LBUTTONDBLCLK:
      SetForegroundWindow(to);
      SendMessageW(to, WM_COMMAND, DefaultCommand(), 0);
      break;
  }
  return 1;
}

void CSystemTray::AddAgain() {
  if (!readdOnRestart || hidden) return;
  data.uFlags = creationFlags;
  const bool added = Shell_NotifyIconW(NIM_ADD, &data);
  hidden = !added;
  readdOnRestart = added;
}

LRESULT CSystemTray::OnTaskbarCreated() {
  AddAgain();
  return 0;
}

void CSystemTray::OnSettingChange(UINT action) {
  if (action == SPI_SETWORKAREA) AddAgain();
}

LRESULT CSystemTray::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == data.uCallbackMessage) return OnTrayNotification(wparam, lparam);
  // The id is known only at run time, so it cannot be a case label.
  if (message == TaskbarCreatedMessage()) return OnTaskbarCreated();
  LRESULT result = DefWindowProcW(window, message, wparam, lparam);
  if (message == WM_SETTINGCHANGE) OnSettingChange(static_cast<UINT>(wparam));
  return result;
}

LRESULT CALLBACK CSystemTray::StaticWindowProc(HWND window, UINT message, WPARAM wparam,
                                               LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    auto* tray = static_cast<CSystemTray*>(create->lpCreateParams);
    // Set here because WindowProc needs the handle for messages that arrive before CreateWindowExW
    // returns.
    tray->window = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(tray));
  }
  auto* tray = reinterpret_cast<CSystemTray*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Some messages precede WM_NCCREATE and find no object yet.
  if (!tray) return DefWindowProcW(window, message, wparam, lparam);
  return tray->WindowProc(message, wparam, lparam);
}

UINT TaskbarCreatedMessage() {
  static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
  return message;
}

void UpdateTrayMenu(HMENU menu) {
  HMENU popup = GetSubMenu(menu, 0);
  if (!popup) return;
  HWND main = GetMainWindow();
  const bool visible = main && IsWindowVisible(main);
  CheckMenuItem(popup, ID_TRAY_RESTORE, MF_BYCOMMAND | (visible ? MF_CHECKED : MF_UNCHECKED));
}
