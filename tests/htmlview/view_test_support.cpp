/*
 * Helps the view tests drive real windows on the test's own thread. PumpUntil dispatches messages
 * while a condition stays false, and CreateAndLoad relies on it to see the load count that
 * OnDocumentComplete raises.
 */
#include "tests/htmlview/view_test_support.h"

#include "tests/support/temp_folder.h"

#include "htmlview/view_opener.h"
#include "tests/htmlview/view_test_dialogs.h"

namespace {

// The view's address goes to a file of the tests, never to a browser.
TempFolder address_folder;
// Must stay below address_folder: objects at namespace scope in one file are built in order, and
// this initializer already asks the folder for a path.
const bool address_to_file =
    SetEnvironmentVariableW(kViewAddressFileVariable, ViewAddressFile().c_str()) != FALSE;

}  // namespace

std::wstring ViewAddressFile() { return address_folder.Child(L"address.txt"); }

bool PumpUntil(const std::function<bool()>& condition, DWORD timeout_ms) {
  const ULONGLONG end = GetTickCount64() + timeout_ms;
  while (!condition()) {
    if (GetTickCount64() > end) return false;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    // Waits at most 20 ms, so a condition that changes without a message is still noticed.
    if (!condition()) MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
  return true;
}

LoadCountingDlg::LoadCountingDlg(const wchar_t* page, CWnd* parent)
    : CHtmlPageDlg(page, IDD_VIEW_TEST, parent) {}

void LoadCountingDlg::OnDocumentComplete(IDispatch* source, LPCTSTR address) {
  CHtmlPageDlg::OnDocumentComplete(source, address);
  ++loads;
}

bool LoadCountingDlg::CreateAndLoad(CWnd* parent) {
  return Create(IDD_VIEW_TEST, parent) && PumpUntil([this] { return loads > 0; });
}

RECT WindowRect(HWND window) {
  RECT rect = {};
  GetWindowRect(window, &rect);
  return rect;
}

RECT WorkArea() {
  RECT work = {};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}
