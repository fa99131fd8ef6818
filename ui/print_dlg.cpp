#include "ui/print_dlg.h"

namespace {

constexpr int kOffScreen = 10000;
constexpr int kWidth = 1000;
constexpr int kHeight = 700;

}  // namespace

CPrintDlg::CPrintDlg(const CString& page, const CString& content, UINT template_id, CWnd* parent)
    : CHtmlPageDlg(page, template_id, parent), content_(content) {}

BOOL CPrintDlg::OnInitDialog() {
  SetWindowText(L"MyDialog");
  CHtmlPageDlg::OnInitDialog();
  Sleep(50);
  SetWindowPos(nullptr, kOffScreen, kOffScreen, kWidth, kHeight, SWP_NOZORDER);
  return TRUE;
}

void CPrintDlg::OnDocumentComplete(IDispatch* source, LPCTSTR address) {
  BeginWaitCursor();
  CDHtmlDialog::OnDocumentComplete(source, address);
  if (RefPtr<IHTMLElement> content = GetElement(L"contentid")) content->put_innerHTML(content_);
  RefPtr<IHTMLWindow3> window = GetDocumentWindow();
  if (!window) {
    EndDialog(0);
    EndWaitCursor();
    return;
  }
  window->print();
  EndWaitCursor();
  EndDialog(1);
}
