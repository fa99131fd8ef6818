#pragma once

#include <windows.h>

#include "framework/cstring.h"

// A window object over a real Win32 window. Messages reach WindowProc once the
// window is subclassed; derived windows handle them in OnMessage (their
// message map) or by overriding WindowProc.
class CWnd {
 public:
  CWnd() = default;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;
  // A window still attached is detached, then destroyed.
  virtual ~CWnd();

  HWND m_hWnd = nullptr;

  // The object that has subclassed the window, or null.
  static CWnd* FromHandlePermanent(HWND hwnd);

  // Routes the window's messages through WindowProc until it is destroyed.
  BOOL SubclassWindow(HWND hwnd);
  HWND UnsubclassWindow();

  virtual LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam);

  BOOL SetWindowPos(const CWnd* insert_after, int x, int y, int cx, int cy, UINT flags);
  // Centres over the owner when it is visible, otherwise on the work area of
  // the window's monitor; the window stays on that work area.
  void CenterWindow(CWnd* alternate_owner = nullptr);
  HWND GetDlgItem(int id) const { return ::GetDlgItem(m_hWnd, id); }
  BOOL ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
  BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
  void SetWindowText(const wchar_t* text) { ::SetWindowTextW(m_hWnd, text); }
  CString GetWindowText() const;
  void GetWindowRect(RECT* rect) const { ::GetWindowRect(m_hWnd, rect); }
  void GetClientRect(RECT* rect) const { ::GetClientRect(m_hWnd, rect); }
  LRESULT SendMessage(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
    return ::SendMessageW(m_hWnd, message, wparam, lparam);
  }
  BOOL PostMessage(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
    return ::PostMessageW(m_hWnd, message, wparam, lparam);
  }
  BOOL DestroyWindow() { return ::DestroyWindow(m_hWnd); }

  void BeginWaitCursor();
  void EndWaitCursor();

 protected:
  // The message map: returns true when the message was handled, with its
  // result in *result.
  virtual bool OnMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result);
  // The window's own procedure, as it was before subclassing.
  LRESULT DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam);
  // Sees every message after the window processed it, whatever WindowProc
  // the derived windows have.
  virtual void AfterMessage(UINT, WPARAM, LPARAM) {}
  // Called after the last message of the window; the object is detached.
  virtual void PostNcDestroy() {}

 private:
  static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

  WNDPROC original_proc_ = nullptr;
  HCURSOR cursor_before_wait_ = nullptr;
};
