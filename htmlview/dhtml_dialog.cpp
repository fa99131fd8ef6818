/*
 * Runs a dialog whose page appears as a panel of ViewHost, while its Win32 window supplies the
 * messages, position and title. OnInitDialog adds the panel and starts the first navigation.
 * Navigate loads the document at once but posts a message, and only its arrival in AfterMessage
 * sets the title and calls OnDocumentComplete. Clicks are matched to handlers by element id, and
 * LeaveView removes the panel on WM_NCDESTROY or in the destructor, whichever comes first.
 */
#include "htmlview/dhtml_dialog.h"

#include "htmlview/utf8.h"
#include "htmlview/view_host.h"
#include "services/text_file.h"

namespace {

constexpr wchar_t kFileScheme[] = L"FILE://";
constexpr wchar_t kPageFolder[] = L"html\\";

UINT DocumentCompleteMessage() {
  // The system hands out this number at run time, so it cannot be a case label; AfterMessage
  // compares it in its default branch.
  static const UINT message = RegisterWindowMessageW(L"QuentorErase.DocumentComplete");
  return message;
}

bool StartsWithNoCase(const CString& text, const CString& prefix) {
  return text.Left(prefix.GetLength()).CompareNoCase(prefix) == 0;
}

// The page file's path below the program's folder, or empty when the address
// names no file there.
CString ProgramRelativePath(const CString& address) {
  if (!StartsWithNoCase(address, kFileScheme)) return CString();
  CString path = address.Mid(static_cast<int>(wcslen(kFileScheme)));
  CString folder = GetProgramFolder();
  // An address outside the program's folder ends up as an empty path, for which Navigate creates a
  // document but loads nothing into it.
  if (folder.IsEmpty() || !StartsWithNoCase(path, folder)) return CString();
  return path.Mid(folder.GetLength());
}

// "html\Common\print.html" -> "/Common/"
std::string ServerBase(const CString& relative_path) {
  if (!StartsWithNoCase(relative_path, kPageFolder)) return "/";
  CString inside = relative_path.Mid(static_cast<int>(wcslen(kPageFolder)));
  // The + 1 keeps the last backslash: "Common\print.html" is cut to "Common\", which the lines
  // below turn into "/Common/".
  inside = inside.Left(inside.ReverseFind(L'\\') + 1);
  inside.Replace(L"\\", L"/");
  std::string base(1, '/');
  return base + ToUtf8(inside.str());
}

// Moved to the top of the Z order, or shown there.
bool IsRaised(const WINDOWPOS& position) {
  // HWND_TOP is null, so the flag has to be tested as well: a call that leaves the Z order alone
  // and passes null would otherwise look like a raise.
  return !(position.flags & SWP_NOZORDER) && position.hwndInsertAfter == HWND_TOP &&
         ((position.flags & SWP_SHOWWINDOW) || IsWindowVisible(position.hwnd));
}

}  // namespace

unsigned long IHTMLWindow3::Release() {
  // The count is kept in a local because the member is gone once the object has deleted itself.
  unsigned long left = --references_;
  if (left == 0) delete this;
  return left;
}

HRESULT IHTMLWindow3::print() { return ViewHost::Instance().Print(panel_) ? S_OK : E_FAIL; }

CDHtmlDialog::CDHtmlDialog(UINT template_id, UINT, CWnd* parent) : CDialog(template_id, parent) {}

// By the time ~CWnd destroys a window that is still attached, this class's AfterMessage can no
// longer be reached, so the panel has to be removed here.
CDHtmlDialog::~CDHtmlDialog() { LeaveView(); }

BOOL CDHtmlDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  // The panel in the browser is what the user sees; the window itself stays
  // fully transparent and lets the mouse through.
  SetWindowLongPtrW(m_hWnd, GWL_EXSTYLE, GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE) | WS_EX_LAYERED);
  SetLayeredWindowAttributes(m_hWnd, 0, 0, LWA_ALPHA);
  panel_ = ViewHost::Instance().AddPanel(this);
  // Comes after AddPanel, so that Navigate has a panel for which to report the document.
  if (!m_strCurrentUrl.IsEmpty()) Navigate(m_strCurrentUrl);
  return TRUE;
}

void CDHtmlDialog::OnDocumentComplete(IDispatch*, LPCTSTR) {}

void CDHtmlDialog::Navigate(const wchar_t* address) {
  loaded_url_ = address;
  CString relative = ProgramRelativePath(loaded_url_);
  document_ = IHTMLDocument::Create();
  if (!relative.IsEmpty()) document_->Load(LoadTextFileUtf8(relative));
  base_ = ServerBase(relative);
  if (panel_) ViewHost::Instance().DocumentLoaded(panel_);
  // Posting lets the caller finish before OnDocumentComplete runs. The number tells navigations
  // apart: when 1 and 2 are posted in a row, the message carrying 1 finds navigation_ at 2 and is
  // dropped.
  PostMessage(DocumentCompleteMessage(), ++navigation_);
}

void CDHtmlDialog::CompleteNavigation(WPARAM navigation) {
  if (navigation != navigation_ || !document_) return;  // a later navigation replaced it
  if (m_bUseHtmlTitle) SetWindowText(document_->get_title());
  // A copy, because the handler may call Navigate, which changes loaded_url_ while the handler
  // still holds the address.
  CString address = loaded_url_;
  OnDocumentComplete(nullptr, address);
}

RefPtr<IHTMLElement> CDHtmlDialog::GetElement(const wchar_t* id) const {
  return document_ ? document_->getElementById(id) : nullptr;
}

RefPtr<IHTMLDocument> CDHtmlDialog::GetDHtmlDocument() const { return document_; }

RefPtr<IHTMLWindow3> CDHtmlDialog::GetDocumentWindow() const {
  // The result is null until a document is loaded, the panel exists and the view host has a shell,
  // so callers must test it.
  if (!document_ || !panel_ || !ViewHost::Instance().HasShell()) return nullptr;
  return RefPtr<IHTMLWindow3>(new IHTMLWindow3(panel_));
}

const DHtmlEventMapEntry* CDHtmlDialog::GetDHtmlEventMap() const {
  // A null element id ends a map. This one holds just that end entry, so a dialog without a map of
  // its own handles no clicks.
  static const DHtmlEventMapEntry entries[] = {{nullptr, 0, nullptr}};
  return entries;
}

std::vector<std::wstring> CDHtmlDialog::HandledIds() const {
  std::vector<std::wstring> ids;
  for (const DHtmlEventMapEntry* entry = GetDHtmlEventMap(); entry->element_id; ++entry) {
    if (entry->dispid == DISPID_HTMLELEMENTEVENTS_ONCLICK) ids.emplace_back(entry->element_id);
  }
  return ids;
}

std::optional<long> CDHtmlDialog::DispatchClick(IHTMLElement* element) {
  const CString id = element->get_id();
  for (const DHtmlEventMapEntry* entry = GetDHtmlEventMap(); entry->element_id; ++entry) {
    // The first matching entry wins. An empty result means that no handler was found, which
    // differs from a handler that returned 0.
    if (entry->dispid == DISPID_HTMLELEMENTEVENTS_ONCLICK && id == entry->element_id) {
      return (this->*entry->handler)(element);
    }
  }
  return std::nullopt;
}

void CDHtmlDialog::AfterMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_WINDOWPOSCHANGING:
      // The window has already processed the message and may have edited the WINDOWPOS, so the
      // test sees the resulting flags.
      if (panel_ && IsRaised(*reinterpret_cast<const WINDOWPOS*>(lparam))) {
        ViewHost::Instance().BringToFront();
      }
      break;
    case WM_WINDOWPOSCHANGED:
    case WM_SETTEXT:
    case WM_ENABLE:
    case WM_SHOWWINDOW:
      if (panel_) ViewHost::Instance().FrameChanged();
      break;
    case WM_NCDESTROY:
      LeaveView();
      break;
    default:
      if (message == DocumentCompleteMessage()) CompleteNavigation(wparam);
  }
}

void CDHtmlDialog::LeaveView() {
  // panel_ is cleared before RemovePanel runs, so a second call, as from the destructor after
  // WM_NCDESTROY, finds 0 and does nothing.
  if (panel_) ViewHost::Instance().RemovePanel(std::exchange(panel_, 0));
}
