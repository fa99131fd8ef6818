/*
 * Fills the about page once its HTML has loaded and answers the clicks made on it. The event map
 * ties clicks on the elements "control" and "url" to the two handlers, and the texts come from
 * fragments in the language given to the constructor.
 */
#include "ui/about_dlg.h"

#include "htmlview/html_escape.h"
#include "htmlview/html_fragment.h"
#include "resources/resource_ids.h"
#include "services/system_info.h"
#include "ui/dialog_page.h"
#include "ui/help_page.h"
#include "ui/web_page.h"

BEGIN_DHTML_EVENT_MAP(CAboutDlg)
DHTML_EVENT_ONCLICK(L"control", OnControlClick)
DHTML_EVENT_ONCLICK(L"url", OnUrlClick)
END_DHTML_EVENT_MAP()

CAboutDlg::CAboutDlg(const CString& page, const CString& language, CWnd* parent)
    : CHtmlPageDlg(page, IDD_ABOUT, parent), language_(language) {}

BOOL CAboutDlg::OnInitDialog() {
  CHtmlPageDlg::OnInitDialog();
  return TRUE;
}

void CAboutDlg::OnDocumentComplete(IDispatch* source, LPCTSTR address) {
  CHtmlPageDlg::OnDocumentComplete(source, address);
  if (GetElement(L"AboutInfo")) {
    // The version is escaped before it goes into the fragment, because the result is set as HTML.
    CString version = GetFileVersionString(ProgramFileName());
    SetElementHtml(*this, L"AboutInfo",
                   FillPlaceholders(LoadLanguageFragment(language_, L"about_text.html"),
                                    {{L"#versionnumber#", EscapeHtml(version)}}));
  }
  // Set outside the check above, so a page without AboutInfo still gets its close button.
  SetElementHtml(*this, L"PlaceForOk", LoadLanguageFragment(language_, L"btn_close.html"));
}

HRESULT CAboutDlg::OnControlClick(IHTMLElement* element) {
  CString cid;
  if (ReadCommand(element, &cid) && cid == L"btn_close") EndDialog(0);
  return 0;
}

HRESULT CAboutDlg::OnUrlClick(IHTMLElement*) {
  OpenWebPage(HelpPageAddress());
  return 1;
}
