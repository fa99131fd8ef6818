#pragma once

#include "framework/cwinapp.h"
#include "framework/scoped_handle.h"

// The application: one copy at a time. A second copy hands over to the
// running one and ends; the first builds the main window and runs the loop.
class CMainApp : public CWinApp {
 public:
  // The exit code of a start whose main window could not be created.
  static constexpr int kStartFailedExitCode = -1;

  // Everything from COM start-up to the end of the message loop; FALSE.
  BOOL InitInstance() override;
  // Releases the single-instance mutex and ends COM; 1, the exit code of
  // every normal end.
  int ExitInstance() override;
  // Asks the running copy to quit (close) or to come to the front.
  void ActivatePreviousInstance(bool close);

 private:
  // Main window and controller, from construction to the end of the loop;
  // false when the window could not be created.
  bool RunMainWindow();
  void ReleaseInstanceMutex();

  UINT handshakeMessage = 0;
  bool startFailed = false;
  ScopedHandle instanceMutex;
};
