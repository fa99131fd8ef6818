// A small program that shows a test window in the view, for the end-to-end
// tests: its handlers report what reached them into the page.
#include <windows.h>

#include <string>
#include <vector>

#include "framework/cwinapp.h"
#include "tests/e2e/app/view_test_dialogs.h"
#include "ui/html_page_dlg.h"
#include "ui/message_box.h"
#include "ui/message_box_dlg.h"
#include "ui/print_dlg.h"

namespace {

// Stays 0 until InitInstance stores the id of the thread that creates the window; OnHit's report
// compares against it, so the id has to be set before a click can arrive.
DWORD ui_thread = 0;

// Replaces the whole content of the page's "out" element, so each report wipes the one before. The
// text is parsed as markup, and a page without that element is left as it is.
void ShowOut(CDHtmlDialog& dialog, const CString& html) {
  if (RefPtr<IHTMLElement> out = dialog.GetElement(L"out")) out->put_innerHTML(html);
}

CString OnUiThread() { return GetCurrentThreadId() == ui_thread ? L"yes" : L"no"; }

// The dialog OnModal opens over the main window. A click on its "close" element passes 42 to
// EndDialog, DoModal returns that number, and the page then reads "modal returned 42".
class ModalDlg : public CHtmlPageDlg {
 public:
  explicit ModalDlg(CWnd* parent)
      : CHtmlPageDlg(L"Tests\\modal_test.html", IDD_TEST_MODAL, parent) {}

  HRESULT OnClose(IHTMLElement*) {
    EndDialog(42);
    return 0;
  }

  DECLARE_DHTML_EVENT_MAP()
};

BEGIN_DHTML_EVENT_MAP(ModalDlg)
DHTML_EVENT_ONCLICK(L"close", OnClose)
END_DHTML_EVENT_MAP()

class TestMainDlg : public CHtmlPageDlg {
 public:
  TestMainDlg() : CHtmlPageDlg(L"Tests\\view_test.html", IDD_TEST_MAIN, nullptr) {}

  void OnDocumentComplete(IDispatch* source, LPCTSTR address) override {
    CHtmlPageDlg::OnDocumentComplete(source, address);
    // The window is shown only after the base class has handled the finished page, so it doesn't
    // appear before its document is there.
    ShowWindow(SW_SHOW);
  }

  // Closing the browser closes this window, which ends the program.
  void OnCancel() override { PostQuitMessage(0); }

  // The count lives in the dialog and not in the page, so a second click writes "hit 2" even
  // though ShowOut has replaced the first report. The b element is meant as markup and gives the
  // page an element with the id "hits".
  HRESULT OnHit(IHTMLElement* element) {
    ++hits_;
    ShowOut(*this, L"<b id=\"hits\">hit " + CString(std::to_wstring(hits_)) +
                       L"</b> on the UI thread: " + OnUiThread() + L" by " +
                       element->get_tagName());
    return 0;
  }

  HRESULT OnModal(IHTMLElement*) {
    ModalDlg modal(this);
    INT_PTR result = modal.DoModal();
    ShowOut(*this, L"modal returned " + CString(std::to_wstring(result)));
    return 0;
  }

  // The second argument is an HTML fragment for the print page. DoModal returns once that dialog
  // ends, and only then is its result written to the main page.
  HRESULT OnPrint(IHTMLElement*) {
    CPrintDlg print(L"Common\\print.html", L"<p id=\"printed\">Printed content 123</p>",
                    IDD_PRINTABLE, this);
    INT_PTR result = print.DoModal();
    ShowOut(*this, L"print returned " + CString(std::to_wstring(result)));
    return 1;
  }

  HRESULT OnText(IHTMLElement*) {
    if (RefPtr<IHTMLElement> out = GetElement(L"out")) {
      // Goes through innerText, unlike ShowOut, so the tags and the ampersand must appear on the
      // page as typed characters.
      out->put_innerText(L"<b>not bold</b> & <i>plain</i>");
    }
    return 0;
  }

  // Differs from OnCheckKeep only in its text and in returning 1 instead of 0, so the pair shows
  // what the view does with the checkbox for each return value.
  HRESULT OnCheckRevert(IHTMLElement* element) {
    ShowOut(*this, L"cbrevert saw " + element->getAttribute(L"checked"));
    return 1;
  }

  HRESULT OnCheckKeep(IHTMLElement* element) {
    ShowOut(*this, L"cbkeep saw " + element->getAttribute(L"checked"));
    return 0;
  }

  HRESULT OnLink(IHTMLElement*) {
    ShowOut(*this, L"link served");
    return 1;
  }

  // A question through the program's message box, with markup in its text.
  HRESULT OnAskYesNo(IHTMLElement*) {
    int answer = ShowMessageBox(m_hWnd, L"Erase <b>now</b>?\nSecond & last line", L"Question",
                                MB_YESNO | MB_ICONQUESTION);
    // The page shows the Win32 button id: "answer 6" for Yes (IDYES) and "answer 7" for No (IDNO).
    ShowOut(*this, L"answer " + CString(std::to_wstring(answer)));
    return 1;
  }

  HRESULT OnTell(IHTMLElement*) {
    int answer = ShowMessageBox(m_hWnd, L"Done.", L"Quentor Erase", MB_OK);
    ShowOut(*this, L"told " + CString(std::to_wstring(answer)));
    return 1;
  }

  // A table of as many rows as the "rows" field says, as one inner HTML, laid
  // out as the details views lay out theirs.
  HRESULT OnTable(IHTMLElement*) {
    RefPtr<IHTMLElement> rows_field = GetElement(L"rows");
    // A missing field, or text that _wtoi can't read as a number, gives 0 rows; the loop is then
    // skipped and the table holds only its column group.
    int rows = rows_field ? _wtoi(rows_field->getAttribute(L"value")) : 0;
    std::wstring html =
        L"<table class=\"domains\" id=\"bench_table\" style=\"table-layout:fixed\">"
        L"<colgroup><col class=\"col-number\"><col><col class=\"col-size\">"
        L"<col class=\"col-keep\"></colgroup>";
    for (int row = 0; row < rows; ++row) {
      std::wstring n = std::to_wstring(row);
      html += L"<tr><td>" + n + L"</td><td>www.example" + n + L".com</td><td>" + n +
              L" KB</td><td><input type=\"checkbox\" id=\"cbrow\"></td></tr>";
    }
    html += L"</table>";
    if (RefPtr<IHTMLElement> area = GetElement(L"table_area")) area->put_innerHTML(html);
    return 0;
  }

  // A row's checkbox: says what it saw and in which row.
  HRESULT OnRowCheck(IHTMLElement* element) {
    // Climbs from the checkbox to its cell and then to its row. The first cell holds the number
    // the row was made with, so the report still names the same row after OnReverse has moved it.
    // A "?" stands in when no cells are found.
    RefPtr<IHTMLElement> cell = element->get_parentElement();
    RefPtr<IHTMLElement> row = cell ? cell->get_parentElement() : nullptr;
    std::vector<RefPtr<IHTMLElement>> cells;
    if (row) cells = row->get_cells();
    ShowOut(*this, L"cbrow saw " + element->getAttribute(L"checked") + L" in row " +
                       (cells.empty() ? CString(L"?") : cells[0]->get_innerText()));
    return 0;
  }

  // Puts the table's rows in reverse order, as a sort by a header does.
  HRESULT OnReverse(IHTMLElement*) {
    RefPtr<IHTMLElement> table = GetElement(L"bench_table");
    if (!table) return 0;
    std::vector<long> order(table->get_rows().size());
    // Three rows give the order 2, 1, 0. With no rows the loop body never runs, so the subtraction
    // can't wrap below zero.
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<long>(order.size() - 1 - i);
    table->placeRows(0, order);
    return 0;
  }

  DECLARE_DHTML_EVENT_MAP()

 private:
  int hits_ = 0;
};

// Ties element ids in the page to the handlers above; an id changed in the page has to change here
// as well.
BEGIN_DHTML_EVENT_MAP(TestMainDlg)
DHTML_EVENT_ONCLICK(L"hit", OnHit)
DHTML_EVENT_ONCLICK(L"modal", OnModal)
DHTML_EVENT_ONCLICK(L"print", OnPrint)
DHTML_EVENT_ONCLICK(L"text", OnText)
DHTML_EVENT_ONCLICK(L"cbrevert", OnCheckRevert)
DHTML_EVENT_ONCLICK(L"cbkeep", OnCheckKeep)
DHTML_EVENT_ONCLICK(L"link", OnLink)
DHTML_EVENT_ONCLICK(L"bench", OnTable)
DHTML_EVENT_ONCLICK(L"reverse", OnReverse)
DHTML_EVENT_ONCLICK(L"cbrow", OnRowCheck)
DHTML_EVENT_ONCLICK(L"askyesno", OnAskYesNo)
DHTML_EVENT_ONCLICK(L"tell", OnTell)
END_DHTML_EVENT_MAP()

class ViewTestApp : public CWinApp {
 public:
  BOOL InitInstance() override {
    // The thread id and the message box handler are set before Create, since page events can reach
    // the handlers once the window exists.
    ui_thread = GetCurrentThreadId();
    SetMessageBoxHandler(&ShowMessageBoxInView);
    m_pMainWnd = &main_;
    return main_.Create(IDD_TEST_MAIN);
  }

  // The window goes before the process-wide view does.
  int ExitInstance() override {
    main_.DestroyWindow();
    return 0;
  }

 private:
  TestMainDlg main_;
};

// Built during static initialisation, main_ included, before wWinMain runs; work that needs the
// running program waits for InitInstance.
ViewTestApp app;

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR command_line, int) {
  return AfxWinMain(instance, command_line);
}
