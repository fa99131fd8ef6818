#pragma once

#include "framework/cstring.h"

// The help page on the product's web site ("/faq/erase.asp" below the site
// configured at build time), opened from the main page and the about window.
CString HelpPageAddress();
