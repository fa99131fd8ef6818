#pragma once

#include <windows.h>

#include "framework/cstring.h"

// Shows a message box of the program; returns the button chosen (IDYES,
// IDNO, IDOK...).
int ShowMessageBox(HWND owner, const CString& text, const CString& caption, UINT style);

// Where message boxes are shown: the view puts them in the browser, tests
// answer them. Null restores the system's message box.
using MessageBoxHandler = int (*)(HWND owner, const CString& text, const CString& caption,
                                  UINT style);
void SetMessageBoxHandler(MessageBoxHandler handler);
