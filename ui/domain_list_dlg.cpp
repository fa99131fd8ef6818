/*
 * Shows the black list or the white list as HTML rows in one list area and carries out the
 * commands of the page. A click reaches OnControlClick, which changes the mode or a list and then
 * lets RefreshList fill the area again. The black page is kept in black_page_ until a successful
 * download empties it, while the white page is built anew on every refresh because its entries can
 * change one at a time. Element pointers are fetched once the document is complete and dropped in
 * OnCancel, so their users test them for null.
 */
#include "ui/domain_list_dlg.h"

#include <algorithm>
#include <cwctype>

#include "cleaners/browsers/list_domain.h"
#include "cleaners/browsers/web_lists.h"
#include "htmlview/html_escape.h"
#include "htmlview/html_fragment.h"
#include "resources/resource_ids.h"
#include "ui/dialog_page.h"
#include "ui/list_save_notice.h"
#include "ui/message_box.h"
#include "ui/print_dlg.h"

namespace {

// Prefix of a delete command, followed by the domain itself. Rows puts the two together and
// OnControlClick takes them apart again.
constexpr wchar_t kDeleteCommand[] = L"btDel";
// The print button of the statistics window serves here too.
constexpr wchar_t kPrintButton[] = L"btn_stat_print.htm";

// Repeats the row template once for each line. Both values are escaped because they land in HTML;
// without with_delete the command is blank, so a row of the black list has nothing to delete by.
CString Rows(const CString& row, const DomainLines& lines, bool with_delete) {
  CString rows;
  for (const std::wstring& line : lines) {
    const CString domain(line);
    rows += FillPlaceholders(
        row, {{L"#val#", EscapeHtml(domain)},
              {L"#id#", with_delete ? EscapeHtml(kDeleteCommand + domain) : CString()}});
  }
  return rows;
}

// The text that says why a download failed.
const wchar_t* DownloadErrorFragment(CDomainList::DownloadFailure failure) {
  switch (failure) {
    case CDomainList::DownloadFailure::kNotAList:
      return L"download_notalist.htm";
    case CDomainList::DownloadFailure::kNotSaved:
      return L"download_notsaved.htm";
    default:
      return L"download_error.htm";
  }
}

}  // namespace

BEGIN_DHTML_EVENT_MAP(CDomainListDlg)
DHTML_EVENT_ONCLICK(L"control", OnControlClick)
END_DHTML_EVENT_MAP()

CDomainListDlg::CDomainListDlg(bool black_mode, const CString& page, const CString& language,
                               CWnd* parent)
    : CHtmlPageDlg(page, IDD_DOMAIN_LIST, parent), language_(language), black_mode_(black_mode) {}

void CDomainListDlg::SetLanguage(CWnd* parent, const CString& language) {
  // Stored before the language test, so a call with the same language still changes the parent.
  parent_ = parent;
  if (language == language_) return;
  language_ = language;
  // A null close button means the page is not loaded or already closed; OnDocumentComplete loads
  // the buttons later in the language recorded here.
  if (close_button_) LoadButtons();
}

BOOL CDomainListDlg::OnInitDialog() {
  CHtmlPageDlg::OnInitDialog();
  return TRUE;
}

void CDomainListDlg::OnDocumentComplete(IDispatch* source, LPCTSTR address) {
  CHtmlPageDlg::OnDocumentComplete(source, address);
  document_ = GetDHtmlDocument();
  list_area_ = GetElement(L"DomListArea");
  close_button_ = GetElement(L"CloseBtn");
  print_button_ = GetElement(L"PrintBtn");
  LoadButtons();
  RefreshList();
}

void CDomainListDlg::OnCancel() {
  // Saved while the window still exists, since its handle is passed along for the notice.
  SaveWhiteListOrSay(m_hWnd, language_);
  document_ = nullptr;
  list_area_ = nullptr;
  close_button_ = nullptr;
  print_button_ = nullptr;
  EndDialog(IDCANCEL);
}

CString CDomainListDlg::Fragment(const wchar_t* name) const {
  return LoadLanguageFragment(language_, name);
}

void CDomainListDlg::LoadButtons() {
  if (close_button_) close_button_->put_innerHTML(Fragment(L"btn_close.html"));
  if (print_button_) print_button_->put_innerHTML(Fragment(kPrintButton));
}

CString CDomainListDlg::BuildBlackPage() const {
  return FillPlaceholders(
      Fragment(L"domlist_black.html"),
      {{L"#item#", Rows(Fragment(L"domlist_black_item.html"), GetBlackList().lines, false)}});
}

CString CDomainListDlg::BuildWhitePage() const {
  return FillPlaceholders(
      Fragment(L"domlist_white.html"),
      {{L"#item#", Rows(Fragment(L"domlist_white_item.html"), GetWhiteList().lines, true)}});
}

void CDomainListDlg::RefreshList() {
  BeginWaitCursor();
  // The black page is built when first needed, so switching back and forth between the tabs does
  // not go through the whole list again.
  if (black_mode_ && black_page_.IsEmpty()) black_page_ = BuildBlackPage();
  if (list_area_) {
    list_area_->put_innerHTML(black_mode_ ? black_page_ : BuildWhitePage());
    list_area_->setAttribute(L"hiden", L"true");
  }
  EndWaitCursor();
}

// Close and print work in both modes, and the other commands only in the mode they belong to:
// "btn_download" in white mode matches no branch and does nothing. Elements without a command are
// ignored.
HRESULT CDomainListDlg::OnControlClick(IHTMLElement* element) {
  CString cid;
  if (!ReadCommand(element, &cid)) return 0;
  if (cid == L"btn_close") {
    OnCancel();
  } else if (cid == L"btn_print") {
    Print();
  } else if (black_mode_) {
    if (cid == L"btn_whitelist") {
      black_mode_ = false;
      RefreshList();
    } else if (cid == L"btn_download") {
      Download();
      RefreshList();
    }
  } else if (cid == L"btn_blacklist") {
    black_mode_ = true;
    RefreshList();
  } else if (cid == L"btn_addnew") {
    AddTypedDomain();
  } else if (cid.Left(static_cast<int>(wcslen(kDeleteCommand))) == kDeleteCommand) {
    // For "btDelexample.com" the prefix is 5 characters long, so Mid(5) hands "example.com" to
    // Remove.
    GetWhiteList().Remove(cid.Mid(static_cast<int>(wcslen(kDeleteCommand))).str());
    RefreshList();
  }
  return 0;
}

// Prints the list of the current mode from its lines and not from the page, so the text holds no
// buttons. Each line is escaped because the printed text is HTML.
void CDomainListDlg::Print() {
  BeginWaitCursor();
  CString text;
  for (const std::wstring& line : (black_mode_ ? GetBlackList() : GetWhiteList()).lines) {
    text += EscapeHtml(CString(line)) + L"<BR>\r\n";
  }
  PrintPage(text, language_, this);
  EndWaitCursor();
}

void CDomainListDlg::Download() {
  BeginWaitCursor();
  const bool downloaded = GetBlackList().Download(GetBlackListAddress(), nullptr);
  // The wait cursor ends before a message box can open, so the user does not face the message with
  // an hourglass.
  EndWaitCursor();
  if (downloaded) {
    // Without this RefreshList, which OnControlClick calls next, would show the old list again.
    // After a failure the kept page stays in use.
    black_page_.Empty();
    return;
  }
  ShowMessageBox(m_hWnd, Fragment(DownloadErrorFragment(GetBlackList().LastDownloadFailure())),
                 Fragment(L"error_caption.html"), MB_ICONERROR);
}

// The typed text passes two steps, ReadTypedDomain and then ToListDomain, and a failure of either
// gives the same message and leaves the list alone.
void CDomainListDlg::AddTypedDomain() {
  RefPtr<IHTMLElement> box = document_ ? document_->getElementById(L"texNewDomain") : nullptr;
  if (!box) return;
  const std::wstring typed = box->getAttribute(L"value").str();
  // An empty box asks for nothing.
  if (std::all_of(typed.begin(), typed.end(), [](wchar_t c) { return iswspace(c); })) return;
  std::wstring domain;
  std::optional<std::wstring> listed;
  if (ReadTypedDomain(typed, &domain)) listed = ToListDomain(domain);
  if (!listed) {
    ShowMessageBox(m_hWnd, Fragment(L"domain_invalid.htm"), Fragment(L"error_caption.html"),
                   MB_ICONERROR);
    return;
  }
  // Only the form returned by ToListDomain enters the list, not the text as typed.
  GetWhiteList().Add(*listed);
  RefreshList();
}
