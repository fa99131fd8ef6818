/*
 * Ties a C++ object to a live window by storing the object's pointer in a window property and
 * replacing the window procedure with SubclassProc. An incoming message finds its object through
 * that property and goes to WindowProc, which offers it to OnMessage and falls back to the saved
 * procedure; AfterMessage then sees it too. WM_NCDESTROY ends the tie, and PostNcDestroy runs on
 * the detached object.
 */
#include "framework/cwnd.h"

#include <string>

namespace {

const wchar_t kObjectProperty[] = L"QuentorErase.CWnd";

}  // namespace

CWnd::~CWnd() {
  // Detaching first sends the messages of DestroyWindow to the original procedure, not to an
  // object whose derived parts are already gone.
  if (HWND hwnd = UnsubclassWindow()) ::DestroyWindow(hwnd);
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
  return hwnd ? static_cast<CWnd*>(GetPropW(hwnd, kObjectProperty)) : nullptr;
}

BOOL CWnd::SubclassWindow(HWND hwnd) {
  if (m_hWnd || !IsWindow(hwnd) || FromHandlePermanent(hwnd)) return FALSE;
  // The property goes in before the procedure is swapped, because SubclassProc looks the object up
  // by it.
  if (!SetPropW(hwnd, kObjectProperty, this)) return FALSE;
  m_hWnd = hwnd;
  original_proc_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::SubclassProc)));
  return TRUE;
}

HWND CWnd::UnsubclassWindow() {
  HWND hwnd = m_hWnd;
  if (!hwnd) return nullptr;
  if (original_proc_) {
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_proc_));
  }
  RemovePropW(hwnd, kObjectProperty);
  original_proc_ = nullptr;
  m_hWnd = nullptr;
  return hwnd;
}

LRESULT CALLBACK CWnd::SubclassProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  CWnd* window = FromHandlePermanent(hwnd);
  if (!window) return ::DefWindowProcW(hwnd, message, wparam, lparam);
  LRESULT result = window->WindowProc(message, wparam, lparam);
  if (message != WM_NCDESTROY) {
    // The window may have been destroyed while processing the message.
    if (FromHandlePermanent(hwnd) == window) window->AfterMessage(message, wparam, lparam);
    return result;
  }
  window->AfterMessage(message, wparam, lparam);
  window->UnsubclassWindow();
  // Nothing touches the object after this call and the result is in a local, so an override may
  // delete the object here.
  window->PostNcDestroy();
  return result;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  LRESULT result = 0;
  if (OnMessage(message, wparam, lparam, &result)) return result;
  return DefWindowProc(message, wparam, lparam);
}

bool CWnd::OnMessage(UINT, WPARAM, LPARAM, LRESULT*) { return false; }

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (original_proc_) return CallWindowProcW(original_proc_, m_hWnd, message, wparam, lparam);
  return ::DefWindowProcW(m_hWnd, message, wparam, lparam);
}

BOOL CWnd::SetWindowPos(const CWnd* insert_after, int x, int y, int cx, int cy, UINT flags) {
  return ::SetWindowPos(m_hWnd, insert_after ? insert_after->m_hWnd : nullptr, x, y, cx, cy, flags);
}

void CWnd::CenterWindow(CWnd* alternate_owner) {
  HWND center = alternate_owner ? alternate_owner->m_hWnd : GetWindow(m_hWnd, GW_OWNER);
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof(monitor);
  if (!GetMonitorInfoW(MonitorFromWindow(center ? center : m_hWnd, MONITOR_DEFAULTTONEAREST),
                       &monitor)) {
    return;
  }
  const RECT work = monitor.rcWork;
  RECT area = work;
  if (center && ::IsWindowVisible(center) && !IsIconic(center)) ::GetWindowRect(center, &area);
  RECT self;
  ::GetWindowRect(m_hWnd, &self);
  const int width = self.right - self.left;
  const int height = self.bottom - self.top;
  // An area from 100 to 900 and a width of 300 give (100 + 900 - 300) / 2 = 350.
  int left = (area.left + area.right - width) / 2;
  int top = (area.top + area.bottom - height) / 2;
  if (left + width > work.right) left = work.right - width;
  // This test comes after the right edge's, so a window wider than the work area keeps its left
  // edge visible and runs over on the right.
  if (left < work.left) left = work.left;
  if (top + height > work.bottom) top = work.bottom - height;
  if (top < work.top) top = work.top;
  ::SetWindowPos(m_hWnd, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

CString CWnd::GetWindowText() const {
  // The extra character holds the terminator GetWindowTextW writes; the resize then cuts the text
  // to the returned count, which leaves the terminator out.
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(m_hWnd)) + 1, L'\0');
  text.resize(
      static_cast<size_t>(::GetWindowTextW(m_hWnd, text.data(), static_cast<int>(text.size()))));
  return CString(std::move(text));
}

void CWnd::BeginWaitCursor() {
  HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  // Nested calls keep the first cursor, since later ones would only see the wait cursor. The first
  // EndWaitCursor restores it.
  if (!cursor_before_wait_) cursor_before_wait_ = previous;
}

void CWnd::EndWaitCursor() {
  SetCursor(cursor_before_wait_ ? cursor_before_wait_ : LoadCursorW(nullptr, IDC_ARROW));
  cursor_before_wait_ = nullptr;
}
