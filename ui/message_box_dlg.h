#pragma once

#include "ui/html_page_dlg.h"

// A message box as a modal window of the view, on "Common\message_box.html":
// the text as plain text and the buttons that the style asks for, OK or Yes
// and No. DoModal gives the button chosen; the close box and Escape give No
// when there is a No, else OK; Enter gives the default button (Yes, or No
// with MB_DEFBUTTON2).
class CMessageBoxDlg : public CHtmlPageDlg {
 public:
  CMessageBoxDlg(const CString& text, const CString& caption, UINT style, CWnd* parent);

  void OnDocumentComplete(IDispatch* source, LPCTSTR address) override;
  void OnCancel() override;

  HRESULT OnOk(IHTMLElement* element);
  HRESULT OnYes(IHTMLElement* element);
  HRESULT OnNo(IHTMLElement* element);

  DECLARE_DHTML_EVENT_MAP()

 private:
  bool AsksYesNo() const;

  const CString text_;
  const CString caption_;
  const UINT style_;
};

// The program's message box handler (see ui/message_box.h): shows the box
// in the view, over the given window when it is one of the program's.
int ShowMessageBoxInView(HWND owner, const CString& text, const CString& caption, UINT style);
