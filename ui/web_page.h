#pragma once

#include "framework/cstring.h"

// Opens an address of the web in a new tab of the browser that shows the
// view; the program itself starts no browser. Without a browser showing the
// view nothing opens.
void OpenWebPage(const CString& address);

// Where web pages open: tests record them. Null restores the view.
using WebPageHandler = void (*)(const CString& address);
void SetWebPageHandler(WebPageHandler handler);

// The texts that the view's page shows by itself (when no window shows, and
// once the program has ended), in the program's language.
void SetViewNotices(CString background, CString ended);
