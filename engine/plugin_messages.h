#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "framework/cstring.h"

// Notices a cleaner's worker posts to the main window. Payloads are made by
// the sender and freed by the receiver.
inline constexpr UINT kScanDoneMessage = WM_USER + 1;   // wParam: CString* id, lParam: result
inline constexpr UINT kEraseDoneMessage = WM_USER + 2;  // wParam: CString* id, lParam: result
inline constexpr UINT kProgressMessage = WM_USER + 3;   // wParam: ProgressMessage*
inline constexpr UINT kRestoreCursorMessage = WM_USER + 4;

struct ProgressMessage {
  CString pluginId;
  std::wstring text;
  int step = 0;
  int stepCount = -1;  // -1: no step numbers shown
};

// Post a notice with its heap payload; the payload is freed here when the
// post fails (no window), so nothing leaks.
bool PostDoneNotice(HWND window, UINT message, const CString& plugin_id, int result);
bool PostProgressNotice(HWND window, const CString& plugin_id, int step, int step_count,
                        const std::wstring& text);

// The receiver takes ownership of a payload; null when the address is no
// payload waiting to be taken (a message from elsewhere, or taken already).
std::unique_ptr<CString> TakeDoneNoticeId(WPARAM w_param);
std::unique_ptr<ProgressMessage> TakeProgressNotice(WPARAM w_param);
