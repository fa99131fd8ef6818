/*
 * Builds log text in two independent steps: placeholders are filled while the text is wide, then
 * each character is narrowed to one byte.
 */
#include "services/log_format.h"

std::wstring FormatLogMessage(const wchar_t* format, std::initializer_list<const wchar_t*> args) {
  std::wstring message;
  if (!format) return message;
  auto next = args.begin();
  for (const wchar_t* p = format; *p; ++p) {
    if (p[0] == L'%' && p[1] == L's') {
      if (next != args.end()) {
        // A null argument adds nothing but still uses up its "%s".
        if (*next) message += *next;
        ++next;
      }
      ++p;
    } else if (p[0] == L'%' && p[1] == L'%') {
      message += L'%';
      ++p;
    } else {
      message += *p;
    }
  }
  return message;
}

std::string ToLogBytes(const std::wstring& text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (wchar_t ch : text) {
    bytes += static_cast<unsigned>(ch) <= 0xFF ? static_cast<char>(ch) : '?';
  }
  return bytes;
}
