#include "app/main_app.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

#include "tests/support/child_process.h"
#include "tests/ui/modal_driver.h"
#include "ui/registry_keys.h"

namespace {

constexpr wchar_t kMainWindowCaption[] = L"QuentorEraser";
constexpr wchar_t kInstanceMutexName[] = L"QuentorEraser Anti-Second-Instance Mutex";

using ScopedHook = std::unique_ptr<std::remove_pointer_t<HHOOK>, decltype(&UnhookWindowsHookEx)>;

// Refuses the main window's dialog, as the system does when it cannot make it.
LRESULT CALLBACK RefuseMainWindow(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HCBT_CREATEWND) {
    const CREATESTRUCTW* create = reinterpret_cast<CBT_CREATEWNDW*>(lparam)->lpcs;
    if (!IS_INTRESOURCE(create->lpszName) && wcscmp(create->lpszName, kMainWindowCaption) == 0) {
      return 1;
    }
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

bool MutexExists() {
  ScopedHandle mutex(OpenMutexW(SYNCHRONIZE, FALSE, kInstanceMutexName));
  return mutex.IsValid();
}

// The program started with the argument as its command line and its main
// window refused: 0 when it gave up the single-instance mutex, showed the
// error and ended with the failure code; otherwise what went wrong.
QE_CHILD_ROUTINE(StartWithoutMainWindow) {
  ScopedHook hook(SetWindowsHookExW(WH_CBT, &RefuseMainWindow, nullptr, GetCurrentThreadId()),
                  &UnhookWindowsHookEx);
  if (!hook) return 10;
  CString shown;
  bool mutex_held = true;
  ModalDriver driver([&](CHtmlPageDlg& box) {
    shown = box.GetElement(L"MessageText")->get_innerText();
    mutex_held = MutexExists();
    box.DispatchClick(box.GetElement(L"btn_ok").Get());
  });
  CMainApp app;
  const int exit_code = AfxWinMain(GetModuleHandleW(nullptr), argument.c_str());
  if (exit_code != CMainApp::kStartFailedExitCode) return 11;
  if (shown != L"Quentor Erase could not open its window.") return 12;
  // Given up before the error shows, so that a new start is not turned away.
  if (mutex_held || MutexExists()) return 13;
  return 0;
}

TEST(MainAppTest, AStartWhoseMainWindowCannotBeCreatedEndsWithAnError) {
  ScopedHandle child = StartChild(L"StartWithoutMainWindow");
  EXPECT_EQ(WaitForExitCode(child), 0u);
  // What the controller stored on its way out.
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, kOptionsKey);
  RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\QuentorEraser\\Plugins", L"IEFileCache");
  RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\QuentorEraser\\Plugins",
                     L"IEFormsAutocomplete");
  RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\QuentorEraser\\Plugins", L"IEHistory");
  RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\QuentorEraser\\Plugins", L"IECookies");
  RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kProductKey, L"StatisticsEnabled");
}

}  // namespace
