/*
 * Replaces the five characters that have meaning in HTML text and quoted attribute values with
 * references, one character at a time, so an ampersand written by a replacement is never escaped
 * again.
 */
#include "htmlview/html_escape.h"

namespace {

void AppendEscaped(std::wstring& escaped, wchar_t ch) {
  switch (ch) {
    case L'&':
      escaped += L"&amp;";
      break;
    case L'<':
      escaped += L"&lt;";
      break;
    case L'>':
      escaped += L"&gt;";
      break;
    case L'"':
      escaped += L"&quot;";
      break;
    case L'\'':
      escaped += L"&#39;";
      break;
    default:
      escaped += ch;
  }
}

}  // namespace

CString EscapeHtml(const CString& text) {
  std::wstring escaped;
  escaped.reserve(text.str().size());
  for (wchar_t ch : text.str()) AppendEscaped(escaped, ch);
  return CString(std::move(escaped));
}

CString EscapeNameHtml(const CString& text) {
  std::wstring escaped;
  escaped.reserve(text.str().size() + text.str().size() / 4);
  for (wchar_t ch : text.str()) {
    AppendEscaped(escaped, ch);
    // Written directly, past AppendEscaped, so that it stays an element and does not show as text.
    if (ch == L'.') escaped += L"<wbr>";
  }
  return CString(std::move(escaped));
}
