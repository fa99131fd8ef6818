#pragma once

#include <windows.h>

#include "framework/cwnd.h"

// The application object: exactly one per program, constructed before the
// entry point calls AfxWinMain.
class CWinApp {
 public:
  CWinApp();
  virtual ~CWinApp();
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  // FALSE ends the program without the message loop.
  virtual BOOL InitInstance() { return TRUE; }
  // The message loop, then ExitInstance; returns its result.
  virtual int Run();
  // The process exit code.
  virtual int ExitInstance() { return 0; }

  HINSTANCE m_hInstance = nullptr;
  // The argument text after the program name, leading blanks removed.
  const wchar_t* m_lpCmdLine = L"";
  CWnd* m_pMainWnd = nullptr;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();

// The framework's start: InitInstance, the loop when it succeeded, ExitInstance.
int AfxWinMain(HINSTANCE instance, const wchar_t* command_line);
