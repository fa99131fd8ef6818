/*
 * Shows the about dialog modally and returns once it closes.
 */
#include "ui/about_dlg.h"
#include "ui/main_dlg.h"

void RunAboutWindow(const CString& language, CWnd* parent) {
  CAboutDlg about(L"Common\\about_layout.html", language, parent);
  about.DoModal();
}
