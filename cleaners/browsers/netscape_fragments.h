#pragma once

#include "framework/cstring.h"
#include "services/text_file.h"

// The fragments of one view of a cleaner ("details" or "report") from its
// folder: the page, one row and the totals.
struct ViewFragments {
  CString page;
  CString row;
  CString total;
};

inline ViewFragments LoadViewFragments(const CString& folder, const wchar_t* view) {
  CString name(view);
  return {LoadTextFileUtf8(folder + name + L".html"),
          LoadTextFileUtf8(folder + L"domain" + name + L".html"),
          LoadTextFileUtf8(folder + L"total" + name + L".html")};
}
