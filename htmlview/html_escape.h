#pragma once

#include <string>
#include <string_view>

enum class HtmlEscape {
  kText,       // element text: & < > and no-break space
  kAttribute,  // a double-quoted attribute value: also "
  kData,       // text from outside, safe in element text and in either kind of quoted value
};

void AppendHtmlEscaped(std::wstring& out, std::wstring_view text, HtmlEscape mode);

// Text from outside (file names, domains, URLs) as it must stand in a page.
std::wstring EscapeHtml(std::wstring_view text);
