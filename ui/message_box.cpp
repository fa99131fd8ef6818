/*
 * Sends each message box through one replaceable handler; it starts as the system's box and is
 * never null, so calls need no check.
 */
#include "ui/message_box.h"

namespace {

int SystemMessageBox(HWND owner, const CString& text, const CString& caption, UINT style) {
  return MessageBoxW(owner, text, caption, style);
}

MessageBoxHandler current_handler = &SystemMessageBox;

}  // namespace

int ShowMessageBox(HWND owner, const CString& text, const CString& caption, UINT style) {
  return current_handler(owner, text, caption, style);
}

void SetMessageBoxHandler(MessageBoxHandler handler) {
  current_handler = handler ? handler : &SystemMessageBox;
}
