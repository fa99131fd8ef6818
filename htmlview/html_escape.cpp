#include "htmlview/html_escape.h"

namespace {

const wchar_t* EscapeOf(wchar_t c, HtmlEscape mode) {
  switch (c) {
    case L'&':
      return L"&amp;";
    case L'<':
      return L"&lt;";
    case L'>':
      return L"&gt;";
    case 0xA0:
      return L"&nbsp;";
    case L'"':
      return mode == HtmlEscape::kText ? nullptr : L"&quot;";
    case L'\'':
      return mode == HtmlEscape::kData ? L"&#39;" : nullptr;
    default:
      return nullptr;
  }
}

}  // namespace

void AppendHtmlEscaped(std::wstring& out, std::wstring_view text, HtmlEscape mode) {
  size_t plain = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t* escape = EscapeOf(text[i], mode);
    if (!escape) continue;
    out.append(text.substr(plain, i - plain));
    out.append(escape);
    plain = i + 1;
  }
  out.append(text.substr(plain));
}

std::wstring EscapeHtml(std::wstring_view text) {
  std::wstring out;
  out.reserve(text.size());
  AppendHtmlEscaped(out, text, HtmlEscape::kData);
  return out;
}
