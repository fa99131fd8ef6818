#pragma once

#include "ui/html_page_dlg.h"

// Prints HTML through the browser from a window that is never seen: modal,
// placed far outside the screen, ending itself once the print dialog closed;
// DoModal gives 1 when the print ran, 0 when it could not.
class CPrintDlg : public CHtmlPageDlg {
 public:
  CPrintDlg(const CString& page, const CString& content, UINT template_id, CWnd* parent);

  BOOL OnInitDialog() override;
  void OnDocumentComplete(IDispatch* source, LPCTSTR address) override;

 private:
  const CString content_;
};

// Prints content through a print window over parent. When the print could not
// be run a message box says so, with the texts of the language folder; false.
bool PrintPage(const CString& content, const CString& language, CWnd* parent);
