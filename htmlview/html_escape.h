#pragma once

#include "framework/cstring.h"

// Text from outside (file names, domains, registry values, downloaded lines)
// made safe to stand in HTML text or in a quoted attribute value.
CString EscapeHtml(const CString& text);
