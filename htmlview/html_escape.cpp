#include "htmlview/html_escape.h"

CString EscapeHtml(const CString& text) {
  std::wstring escaped;
  escaped.reserve(text.str().size());
  for (wchar_t ch : text.str()) {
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
  return CString(std::move(escaped));
}
