#pragma once

#include "ui/html_page_dlg.h"

// Prints HTML through the browser from a window that is never seen: modal,
// placed far outside the screen, ending itself once the print dialog closed.
class CPrintDlg : public CHtmlPageDlg {
 public:
  CPrintDlg(const CString& page, const CString& content, UINT template_id, CWnd* parent);

  BOOL OnInitDialog() override;
  void OnDocumentComplete(IDispatch* source, LPCTSTR address) override;

 private:
  const CString content_;
};
