#include "app/main_app.h"

#include <commctrl.h>
#include <objbase.h>

#include <cwchar>

#include "htmlview/view_host.h"
#include "resources/resource_ids.h"
#include "services/text_file.h"
#include "ui/main_dlg.h"
#include "ui/main_window.h"
#include "ui/message_box.h"
#include "ui/message_box_dlg.h"

namespace {

constexpr wchar_t kInstanceMutexName[] = L"QuentorEraser Anti-Second-Instance Mutex";
constexpr wchar_t kMainPage[] = L"Common\\layout.html";
constexpr int kTitleLength = 256;
constexpr DWORD kForegroundPauseMs = 5;
// A window with the title that does not answer in this time is not ours.
constexpr UINT kHandshakeTimeoutMs = 10000;
constexpr wchar_t kNoWindowText[] = L"Quentor Erase could not open its window.";

CString ProductTitle() {
  wchar_t title[kTitleLength] = L"";
  LoadStringW(GetModuleHandleW(nullptr), IDS_PRODUCT_TITLE, title, kTitleLength);
  return title;
}

HWND MainWindowHandle() {
  CWnd* main = AfxGetMainWnd();
  return main ? main->m_hWnd : nullptr;
}

// The running copy's main window: of the top-level windows with the product
// title (its message boxes and print window carry it too), the one that
// answers the hand-shake with the fixed reply.
HWND FindRunningCopy(const CString& title, UINT handshake) {
  for (HWND window = FindWindowExW(nullptr, nullptr, nullptr, title); window;
       window = FindWindowExW(nullptr, window, nullptr, title)) {
    DWORD_PTR reply = 0;
    if (SendMessageTimeoutW(window, handshake, 0, 0, SMTO_ABORTIFHUNG, kHandshakeTimeoutMs,
                            &reply) &&
        reply == kHandshakeReply) {
      return window;
    }
  }
  return nullptr;
}

bool ContainsSwitch(const wchar_t* command_line, const wchar_t* name) {
  return wcsstr(command_line, name) != nullptr;
}

void RunMessageLoop() {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

}  // namespace

BOOL CMainApp::InitInstance() {
  CoInitialize(nullptr);
  InitCommonControls();
  CWinApp::InitInstance();
  handshakeMessage = RegisterWindowMessageW(kHandshakeMessageName);

  // Created and tested in one step, so that of two copies started at the same
  // moment only one goes on.
  SetLastError(ERROR_SUCCESS);
  instanceMutex.Reset(CreateMutexW(nullptr, TRUE, kInstanceMutexName));
  const DWORD error = GetLastError();
  if (error == ERROR_ALREADY_EXISTS || error == ERROR_ACCESS_DENIED) {
    instanceMutex.Reset();
    ActivatePreviousInstance(wcscmp(m_lpCmdLine, L"/emergencyclose") == 0);
    return FALSE;
  }

  SetCurrentDirectoryW(GetProgramFolder());
  SetMessageBoxHandler(&ShowMessageBoxInView);
  SetMainWindowSource(&MainWindowHandle);
  if (!RunMainWindow()) {
    // A copy without its window could be neither seen nor reached: it makes
    // way for the next start and ends.
    startFailed = true;
    ReleaseInstanceMutex();
    ShowMessageBox(nullptr, kNoWindowText, ProductTitle(), MB_ICONERROR);
  }
  return FALSE;
}

bool CMainApp::RunMainWindow() {
  bool created = true;
  {
    CMainDlg main(kMainPage, nullptr);
    const bool reminder = ContainsSwitch(GetCommandLineW(), L"/remindme");
    if (main.GetController().GetSchedule().IsManual() && reminder) {
      // The icon shows for the moment the controller lives.
      main.GetController().CreateTrayIcon();
    } else {
      main.handshakeMessage = handshakeMessage;
      m_pMainWnd = &main;
      created = main.Create(IDD_MAIN, nullptr) != FALSE;
      if (created) RunMessageLoop();
    }
    m_pMainWnd = nullptr;
  }
  // The browser sees the window go before the program ends.
  if (created) ViewHost::Instance().Flush();
  return created;
}

void CMainApp::ReleaseInstanceMutex() {
  if (instanceMutex.IsValid()) ReleaseMutex(instanceMutex.Get());
  instanceMutex.Reset();
}

int CMainApp::ExitInstance() {
  ReleaseInstanceMutex();
  CoUninitialize();
  return startFailed ? kStartFailedExitCode : 1;
}

void CMainApp::ActivatePreviousInstance(bool close) {
  HWND running = FindRunningCopy(ProductTitle(), handshakeMessage);
  if (!running) return;
  if (close) {
    SendMessageW(running, kQuitRequestMessage, 0, 0);
    return;
  }
  ShowWindow(running, SW_SHOW);
  SetWindowPos(running, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
  Sleep(kForegroundPauseMs);
  SetForegroundWindow(running);
}
