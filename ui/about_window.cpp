#include "ui/main_dlg.h"

// PENDING: the About window (CAboutDlg on "Common\about_layout.html") runs
// here once it is part of the program; until then "About..." does nothing.
void RunAboutWindow(const CString&, CWnd*) {}
