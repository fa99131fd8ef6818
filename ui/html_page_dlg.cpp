/*
 * Shows a local HTML page in a dialog, sizes the dialog from the page and filters what reaches the
 * browser's inner window. OnInitDialog sets the address before the base class runs, and
 * OnDocumentComplete reads the size once the elements exist. Each showing of the window tries to
 * subclass the inner window until that has worked once.
 */
#include "ui/html_page_dlg.h"

#include <oleauto.h>

#include "services/text_file.h"

namespace {

constexpr int kFallbackSize = 100;
constexpr int kLargestSize = 32767;
constexpr int kBrowserWindowLevels = 3;

// The browser's commands from accelerator keys that reach it.
constexpr WPARAM kAllowedCommands[] = {0x1000F, 0x10011, 0x1001A, 0x1001F};

// A "DlgBody" dimension as the automation conversion reads it; a value that is
// absent, does not convert or is no usable size gives the fallback.
int ReadDimension(IHTMLElement& body, const wchar_t* name) {
  if (!body.hasAttribute(name)) return kFallbackSize;
  VARIANT text;
  VariantInit(&text);
  text.vt = VT_BSTR;
  text.bstrVal = SysAllocString(body.getAttribute(name));
  VARIANT number;
  VariantInit(&number);
  HRESULT converted = VariantChangeType(&number, &text, 0, VT_INT);
  // Frees the string from SysAllocString before either return can be taken.
  VariantClear(&text);
  if (FAILED(converted)) return kFallbackSize;
  int value = number.intVal;
  VariantClear(&number);
  // "640" gives 640, while "0" and "40000" convert but lie outside 1 to 32767 and give 100.
  return value >= 1 && value <= kLargestSize ? value : kFallbackSize;
}

}  // namespace

// A blocked message is turned into WM_NULL, which has no effect, and still takes the normal path
// to the base class.
LRESULT CNoScrollHtmlDlg::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_MOUSEWHEEL && (GET_KEYSTATE_WPARAM(wparam) & MK_CONTROL)) {
    message = WM_NULL;
  } else if (message == WM_COMMAND) {
    bool allowed = false;
    // The whole wparam is compared. Its high word is 1 for an accelerator, so the same command
    // with a high word of 0 is dropped.
    for (WPARAM command : kAllowedCommands) allowed = allowed || wparam == command;
    if (!allowed) message = WM_NULL;
  }
  return CWnd::WindowProc(message, wparam, lparam);
}

CHtmlPageDlg::CHtmlPageDlg(const CString& page, UINT template_id, CWnd* parent)
    : CDHtmlDialog(template_id, 0, parent), page_(page) {}

BOOL CHtmlPageDlg::OnInitDialog() {
  CString folder = GetProgramFolder();
  // Cuts the last character, because the address below adds its own backslash before "html".
  if (!folder.IsEmpty()) folder = folder.Left(folder.GetLength() - 1);
  m_bUseHtmlTitle = TRUE;
  m_strCurrentUrl = L"FILE://" + folder + L"\\html\\" + page_;
  CDHtmlDialog::OnInitDialog();
  return TRUE;
}

void CHtmlPageDlg::OnDocumentComplete(IDispatch* source, LPCTSTR address) {
  CDHtmlDialog::OnDocumentComplete(source, address);
  RefPtr<IHTMLElement> body = GetElement(L"DlgBody");
  if (!body) return;
  int width = ReadDimension(*body, L"width");
  int height = ReadDimension(*body, L"height");
  // The size is set first because centring depends on it; SWP_NOMOVE ignores the two zeros.
  SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
  CenterWindow();
}

bool CHtmlPageDlg::OnMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
  if (message != WM_SHOWWINDOW) return CDHtmlDialog::OnMessage(message, wparam, lparam, result);
  OnShowWindow(static_cast<BOOL>(wparam), static_cast<UINT>(lparam));
  *result = 0;
  return true;
}

void CHtmlPageDlg::OnShowWindow(BOOL, UINT) {
  // Subclassing happens once; later showings find the handle set and leave.
  if (host_window_.m_hWnd) return;
  HWND window = m_hWnd;
  // Each step goes to the child window with id 0. If one of the three levels is missing, window
  // becomes null and nothing is subclassed.
  for (int level = 0; level < kBrowserWindowLevels && window; ++level) {
    window = ::GetDlgItem(window, 0);
  }
  // The browser builds its windows late; the next show tries again.
  if (window) host_window_.SubclassWindow(window);
}
