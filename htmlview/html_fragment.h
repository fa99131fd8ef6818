#pragma once

#include <initializer_list>

#include "framework/cstring.h"

// One "#name#" placeholder of a fragment and its value.
struct Placeholder {
  const wchar_t* name;  // with its '#' signs
  CString value;
};

// Replaces every occurrence of each placeholder in one pass from left to
// right: a value is never searched again, so it cannot pull in another
// placeholder. Where two names could match at one place the earlier wins.
CString FillPlaceholders(const CString& text, std::initializer_list<Placeholder> placeholders);
