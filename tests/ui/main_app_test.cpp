#include "app/main_app.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

#include "tests/support/child_process.h"
#include "tests/ui/modal_driver.h"
#include "ui/main_dlg.h"
#include "ui/message_box_dlg.h"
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

// A second start of the program with the argument as its command line.
QE_CHILD_ROUTINE(SecondStart) {
  CMainApp app;
  return AfxWinMain(GetModuleHandleW(nullptr), argument.c_str());
}

// Stands for the running copy's main window: the product title, the fixed
// reply to the hand-shake, and the quit requests counted.
int quit_requests = 0;

LRESULT CALLBACK RunningCopyProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == RegisterWindowMessageW(kHandshakeMessageName)) return kHandshakeReply;
  if (message == kQuitRequestMessage) ++quit_requests;
  return DefWindowProcW(window, message, wparam, lparam);
}

struct WindowDeleter {
  void operator()(HWND window) const { DestroyWindow(window); }
};
using ScopedWindow = std::unique_ptr<std::remove_pointer_t<HWND>, WindowDeleter>;

ScopedWindow MakeRunningCopyWindow() {
  WNDCLASSW window_class = {};
  window_class.lpfnWndProc = &RunningCopyProc;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = L"QuentorEraseTestsRunningCopy";
  RegisterClassW(&window_class);
  return ScopedWindow(CreateWindowExW(0, window_class.lpszClassName, L"Quentor Erase", WS_POPUP, 0,
                                      0, 10, 10, nullptr, nullptr, window_class.hInstance,
                                      nullptr));
}

// Runs the messages sent to this thread until the process ends; its exit code.
DWORD WaitAnsweringSentMessages(const ScopedHandle& process) {
  constexpr ULONGLONG kHangMs = 60000;
  const ULONGLONG end = GetTickCount64() + kHangMs;
  HANDLE handle = process.Get();
  while (GetTickCount64() < end) {
    if (MsgWaitForMultipleObjects(1, &handle, FALSE, 100, QS_SENDMESSAGE) == WAIT_OBJECT_0) {
      DWORD code = ~0u;
      GetExitCodeProcess(handle, &code);
      return code;
    }
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
  return ~0u;
}

// A message box of the running copy bears the product title too: the second
// start still reaches the main window.
TEST(MainAppTest, TheHandOverReachesTheMainWindowWhileAMessageBoxIsOpen) {
  ScopedHandle mutex(CreateMutexW(nullptr, TRUE, kInstanceMutexName));
  ASSERT_TRUE(mutex.IsValid());
  ScopedWindow running = MakeRunningCopyWindow();
  ASSERT_TRUE(running);
  quit_requests = 0;
  DWORD exit_code = 0;
  CString box_caption;
  ModalDriver driver([&](CHtmlPageDlg& box) {
    box_caption = box.GetWindowText();
    exit_code = WaitAnsweringSentMessages(StartChild(L"SecondStart", L"/emergencyclose"));
    box.EndDialog(IDOK);
  });
  ShowMessageBoxInView(running.get(), L"Open while the second copy starts.", L"Quentor Erase",
                       MB_OK);
  ReleaseMutex(mutex.Get());
  EXPECT_EQ(box_caption, L"Quentor Erase");
  EXPECT_EQ(exit_code, 1u);
  EXPECT_EQ(quit_requests, 1);
}

}  // namespace
