#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "framework/cstring.h"
#include "htmlview/html_memory.h"

class IHTMLElement;

// One "#name#" placeholder of a fragment and its value. The value is not
// copied: it must outlive the call it is given to, as a temporary of the
// call's own expression does.
struct Placeholder {
  Placeholder(std::wstring_view name, const CString& value) : name(name), value(value.str()) {}
  Placeholder(std::wstring_view name, const std::wstring& value) : name(name), value(value) {}
  Placeholder(std::wstring_view name, const HtmlString& value) : name(name), value(value) {}
  Placeholder(std::wstring_view name, const wchar_t* value)
      : name(name), value(value ? value : L"") {}

  std::wstring_view name;  // with its '#' signs
  std::wstring_view value;
};

// Replaces every occurrence of each placeholder in one pass from left to
// right: a value is never searched again, so it cannot pull in another
// placeholder. Where two names could match at one place the earlier wins.
CString FillPlaceholders(const CString& text, std::initializer_list<Placeholder> placeholders);

// The same for the long texts of a page: appended to the page's rows, or
// parsed into the element as its content. The text is built in the
// documents' own storage, whose blocks are kept for the next page.
void AppendFilled(HtmlString& out, const CString& text,
                  std::initializer_list<Placeholder> placeholders);
void PutFilledHtml(IHTMLElement& element, const CString& page,
                   std::initializer_list<Placeholder> placeholders);
