/*
 * Runs the application object that registered itself on construction; it must exist before
 * AfxWinMain, which otherwise returns -1.
 */
#include "framework/cwinapp.h"

namespace {

CWinApp* the_app = nullptr;

}  // namespace

CWinApp::CWinApp() { the_app = this; }

CWinApp::~CWinApp() {
  // Destroying an earlier object leaves a later one registered.
  if (the_app == this) the_app = nullptr;
}

int CWinApp::Run() {
  MSG message;
  // Both WM_QUIT (0) and an error (-1) end the loop.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return ExitInstance();
}

CWinApp* AfxGetApp() { return the_app; }

CWnd* AfxGetMainWnd() { return the_app ? the_app->m_pMainWnd : nullptr; }

int AfxWinMain(HINSTANCE instance, const wchar_t* command_line) {
  if (!the_app) return -1;
  the_app->m_hInstance = instance;
  while (*command_line == L' ' || *command_line == L'\t') ++command_line;
  the_app->m_lpCmdLine = command_line;
  if (!the_app->InitInstance()) return the_app->ExitInstance();
  return the_app->Run();
}
