/*
 * Loads a page into a window far off the screen, puts the content into it and starts the browser's
 * print from there. The dialog ends itself in each case, and its result tells PrintPage whether to
 * show the error message.
 */
#include "ui/print_dlg.h"

#include "ui/dialog_page.h"
#include "ui/message_box.h"

namespace {

constexpr wchar_t kPrintPage[] = L"Common\\print.html";
constexpr UINT kPrintTemplateId = 250;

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
  // SWP_NOZORDER makes the null first argument ignored, so only place and size change.
  SetWindowPos(nullptr, kOffScreen, kOffScreen, kWidth, kHeight, SWP_NOZORDER);
  return TRUE;
}

void CPrintDlg::OnDocumentComplete(IDispatch* source, LPCTSTR address) {
  BeginWaitCursor();
  // Calls CDHtmlDialog directly, so any handling that CHtmlPageDlg has for this event is not run.
  CDHtmlDialog::OnDocumentComplete(source, address);
  if (RefPtr<IHTMLElement> content = GetElement(L"contentid")) content->put_innerHTML(content_);
  RefPtr<IHTMLWindow3> window = GetDocumentWindow();
  if (!window) {
    EndDialog(0);
    EndWaitCursor();
    return;
  }
  const bool printed = SUCCEEDED(window->print());
  EndWaitCursor();
  EndDialog(printed ? 1 : 0);
}

bool PrintPage(const CString& content, const CString& language, CWnd* parent) {
  CPrintDlg print(kPrintPage, content, kPrintTemplateId, parent);
  // Only 1 counts as printed; a dialog that could not open is reported like a failed print.
  if (print.DoModal() == 1) return true;
  ShowMessageBox(parent ? parent->m_hWnd : nullptr,
                 LoadLanguageFragment(language, L"print_error.html"),
                 LoadLanguageFragment(language, L"error_caption.html"), MB_ICONERROR);
  return false;
}
