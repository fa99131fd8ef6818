#pragma once

#include "framework/cstring.h"

// Text from outside (file names, domains, registry values, downloaded lines)
// made safe to stand in HTML text or in a quoted attribute value.
CString EscapeHtml(const CString& text);

// The same for a long name (a web site): a line may break after each of its
// dots, where it breaks before breaking inside a word.
CString EscapeNameHtml(const CString& text);
