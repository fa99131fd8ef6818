#pragma once

#include "framework/cwnd.h"
#include "htmlview/dhtml_dialog.h"

// Subclasses the browser's innermost window to keep Ctrl+wheel zoom and every
// browser command but copy, delete, paste and select-all from the browser.
class CNoScrollHtmlDlg : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
};

// The base of every window: shows one page of the "html" folder, takes the
// page's title as caption and the size of its "DlgBody" element, centred.
class CHtmlPageDlg : public CDHtmlDialog {
 public:
  // page: relative to the "html" folder, with backslashes ("Common\layout.html").
  CHtmlPageDlg(const CString& page, UINT template_id, CWnd* parent);

  BOOL OnInitDialog() override;
  void OnDocumentComplete(IDispatch* source, LPCTSTR address) override;

 protected:
  bool OnMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;
  void OnShowWindow(BOOL show, UINT status);

 private:
  const CString page_;
  CNoScrollHtmlDlg host_window_;
};
