/*
 * Shows a message box as a page: the constructor keeps the text, caption and style, and the page
 * is filled from them once it has loaded. The style decides the icon, the buttons and which of
 * them is the default. Each button's handler ends the dialog with its own code, which DoModal
 * hands back to the caller of ShowMessageBoxInView.
 */
#include "ui/message_box_dlg.h"

#include "framework/cwinapp.h"
#include "resources/resource_ids.h"

namespace {

constexpr wchar_t kPage[] = L"Common\\message_box.html";
// The default button takes the focus when the box opens, so Enter presses
// it; Escape presses the button that closes the window, No or the lone OK.
constexpr wchar_t kOkButton[] =
    L"<button type=\"button\" id=\"btn_ok\" cid=\"btn_close\" class=\"btn primary\" "
    L"autofocus>OK</button>";
constexpr wchar_t kYesNoButtons[] =
    L"<button type=\"button\" id=\"btn_yes\" class=\"btn primary\" autofocus>Yes</button>"
    L"<button type=\"button\" id=\"btn_no\" cid=\"btn_close\" class=\"btn\">No</button>";
constexpr wchar_t kYesNoButtonsDefaultNo[] =
    L"<button type=\"button\" id=\"btn_yes\" class=\"btn\">Yes</button>"
    L"<button type=\"button\" id=\"btn_no\" cid=\"btn_close\" class=\"btn primary\" "
    L"autofocus>No</button>";

// The page's name for the icon the style asks for; empty for none.
const wchar_t* IconName(UINT style) {
  // The style packs several choices into one number, so each is masked out before comparing.
  // MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 is 0x124: the icon part is 0x20, the button type 4
  // and the default button 0x100.
  switch (style & MB_ICONMASK) {
    case MB_ICONERROR:
      return L"error";
    case MB_ICONEXCLAMATION:
      return L"warning";
    case MB_ICONQUESTION:
      return L"question";
    case MB_ICONINFORMATION:
      return L"information";
    default:
      return L"";
  }
}

}  // namespace

BEGIN_DHTML_EVENT_MAP(CMessageBoxDlg)
DHTML_EVENT_ONCLICK(L"btn_ok", OnOk)
DHTML_EVENT_ONCLICK(L"btn_yes", OnYes)
DHTML_EVENT_ONCLICK(L"btn_no", OnNo)
END_DHTML_EVENT_MAP()

CMessageBoxDlg::CMessageBoxDlg(const CString& text, const CString& caption, UINT style,
                               CWnd* parent)
    : CHtmlPageDlg(kPage, IDD_MESSAGE_BOX, parent), text_(text), caption_(caption), style_(style) {}

// A yes-no-cancel box counts as yes-no and shows two buttons; other types, such as OK-cancel, get
// the lone OK.
bool CMessageBoxDlg::AsksYesNo() const {
  const UINT buttons = style_ & MB_TYPEMASK;
  return buttons == MB_YESNO || buttons == MB_YESNOCANCEL;
}

void CMessageBoxDlg::OnDocumentComplete(IDispatch* source, LPCTSTR address) {
  CHtmlPageDlg::OnDocumentComplete(source, address);
  SetWindowText(caption_);
  const CString icon = IconName(style_);
  if (RefPtr<IHTMLElement> body = GetElement(L"DlgBody"); body && !icon.IsEmpty()) {
    body->setAttribute(L"icon", icon);
  }
  // Set as inner text, so angle brackets in a message appear as typed and are not read as markup.
  if (RefPtr<IHTMLElement> text = GetElement(L"MessageText")) text->put_innerText(text_);
  if (RefPtr<IHTMLElement> buttons = GetElement(L"MessageButtons")) {
    const bool default_no = (style_ & MB_DEFMASK) == MB_DEFBUTTON2;
    buttons->put_innerHTML(!AsksYesNo() ? kOkButton
                           : default_no ? kYesNoButtonsDefaultNo
                                        : kYesNoButtons);
  }
}

// Ends with the answer of the button marked as closing the box, in place of IDCANCEL.
void CMessageBoxDlg::OnCancel() { EndDialog(AsksYesNo() ? IDNO : IDOK); }

HRESULT CMessageBoxDlg::OnOk(IHTMLElement*) {
  EndDialog(IDOK);
  return 1;
}

HRESULT CMessageBoxDlg::OnYes(IHTMLElement*) {
  EndDialog(IDYES);
  return 1;
}

HRESULT CMessageBoxDlg::OnNo(IHTMLElement*) {
  EndDialog(IDNO);
  return 1;
}

int ShowMessageBoxInView(HWND owner, const CString& text, const CString& caption, UINT style) {
  // Finds only windows that already have a lasting CWnd object. For any other handle, null
  // included, the main window becomes the parent.
  CWnd* parent = CWnd::FromHandlePermanent(owner);
  if (!parent) parent = AfxGetMainWnd();
  CMessageBoxDlg box(text, caption, style, parent);
  return static_cast<int>(box.DoModal());
}
