#pragma once

#include <string>
#include <string_view>

// Appends a Unicode code point as UTF-16 or UTF-32, whichever wchar_t holds.
void AppendCodePoint(char32_t code_point, std::wstring& out);

// Decodes the character reference that starts at text[at] == '&': a known name
// followed by ';', or '#' with decimal digits or 'x' with hex digits and an
// optional ';'. Appends the character and returns how many characters the
// reference took; 0 (nothing appended) when there is none.
size_t DecodeCharacterReference(std::wstring_view text, size_t at, std::wstring& out);
