#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "ui/html_page_dlg.h"

// Runs the thread's messages until the condition holds or the time is up.
bool PumpUntil(const std::function<bool()>& condition, DWORD timeout_ms = 30000);

// A page dialog that counts its completed loads.
class LoadCountingDlg : public CHtmlPageDlg {
 public:
  LoadCountingDlg(const wchar_t* page, CWnd* parent = nullptr);
  void OnDocumentComplete(IDispatch* source, LPCTSTR address) override;
  // Creates the window and waits for the first load.
  bool CreateAndLoad(CWnd* parent = nullptr);

  int loads = 0;
};

// Where the view's address is written when a window shows with no browser.
std::wstring ViewAddressFile();

RECT WindowRect(HWND window);
RECT WorkArea();
