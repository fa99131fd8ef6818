#pragma once

#include "ui/html_page_dlg.h"

// The modal about window: the translated about text with the program's
// version, a close button and a link to the help page.
class CAboutDlg : public CHtmlPageDlg {
 public:
  static constexpr UINT kTemplateId = 135;

  CAboutDlg(const CString& page, const CString& language, CWnd* parent);

  BOOL OnInitDialog() override;
  void OnDocumentComplete(IDispatch* source, LPCTSTR address) override;

  virtual HRESULT OnControlClick(IHTMLElement* element);
  // Opens the help page in the user's browser; the link never navigates here.
  virtual HRESULT OnUrlClick(IHTMLElement* element);

  DECLARE_DHTML_EVENT_MAP()

 private:
  const CString language_;
};
