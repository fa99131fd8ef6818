/*
 * Lets a test act inside a blocking modal call by running its steps from a thread timer. The timer
 * callback carries no object, so it reaches the driver through one global pointer, which the
 * constructor sets and the destructor clears. Each tick lists this thread's page windows and runs
 * at most one step, on the first window that is loaded and has steps left. The helpers below find
 * page elements by their cid and click them through the window.
 */
#include "tests/ui/modal_driver.h"

namespace {

constexpr UINT kPollMs = 20;

ModalDriver* current_driver = nullptr;

BOOL CALLBACK CollectPageWindow(HWND hwnd, LPARAM found) {
  auto* window = dynamic_cast<CHtmlPageDlg*>(CWnd::FromHandlePermanent(hwnd));
  // A window that has opened a modal one is normally disabled meanwhile, so this picks the one
  // taking input.
  if (window && IsWindowEnabled(hwnd))
    reinterpret_cast<std::vector<CHtmlPageDlg*>*>(found)->push_back(window);
  return TRUE;
}

RefPtr<IHTMLElement> FindIn(const RefPtr<IHTMLElement>& element, const wchar_t* cid) {
  if (element->getAttribute(L"cid") == cid) return element;
  for (const RefPtr<IHTMLElement>& child : element->get_children()) {
    if (RefPtr<IHTMLElement> found = FindIn(child, cid)) return found;
  }
  return nullptr;
}

}  // namespace

bool PageLoadHandled(const CDHtmlDialog& window) {
  static const UINT completion = RegisterWindowMessageW(L"QuentorErase.DocumentComplete");
  MSG pending;
  // PM_NOREMOVE leaves the notice in the queue for the window's own loop to handle.
  return window.GetDHtmlDocument() &&
         !PeekMessageW(&pending, window.m_hWnd, completion, completion, PM_NOREMOVE);
}

ModalDriver::ModalDriver(std::vector<Step> steps) : steps_(std::move(steps)) {
  current_driver = this;
  timer_ = SetTimer(nullptr, 0, kPollMs, &ModalDriver::OnTimer);
}

ModalDriver::~ModalDriver() {
  KillTimer(nullptr, timer_);
  current_driver = nullptr;
}

void CALLBACK ModalDriver::OnTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (current_driver) current_driver->Poll();
}

void ModalDriver::Poll() {
  // A step may run a modal window of its own; that one is left alone.
  if (busy_) return;
  std::vector<CHtmlPageDlg*> windows;
  EnumThreadWindows(GetCurrentThreadId(), &CollectPageWindow, reinterpret_cast<LPARAM>(&windows));
  for (CHtmlPageDlg* window : windows) {
    size_t& taken = steps_taken_[window->m_hWnd];
    if (taken == steps_.size() || !PageLoadHandled(*window)) continue;
    if (taken == 0) captions.push_back(window->GetWindowText().str());
    busy_ = true;
    // With two steps, the first ready tick runs steps_[0] and leaves the count at 1; the next runs
    // steps_[1], and after that the window is passed over.
    steps_[taken++](*window);
    busy_ = false;
    // The step may have ended windows, so the rest of the list is not used again.
    return;
  }
}

RefPtr<IHTMLElement> FindCommand(const CDHtmlDialog& window, const wchar_t* cid) {
  RefPtr<IHTMLDocument> document = window.GetDHtmlDocument();
  RefPtr<IHTMLElement> body = document ? document->get_body() : nullptr;
  return body ? FindIn(body, cid) : nullptr;
}

bool ClickCommand(CDHtmlDialog& window, const wchar_t* cid) {
  RefPtr<IHTMLElement> element = FindCommand(window, cid);
  return element && window.DispatchClick(element.Get()).has_value();
}

long ClickDetachedControl(CDHtmlDialog& window, const wchar_t* cid) {
  RefPtr<IHTMLElement> element = window.GetDHtmlDocument()->createElement(L"span");
  element->setAttribute(L"id", L"control");
  if (cid) element->setAttribute(L"cid", cid);
  return window.DispatchClick(element.Get()).value_or(-1);
}

void CloseWithButton(CHtmlPageDlg& window) { ClickCommand(window, L"btn_close"); }
