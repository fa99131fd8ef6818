#pragma once

#include <string>
#include <string_view>

// What the parser and the serializer need to know of a tag name (ASCII lower case).
namespace html_tags {

enum Flag : unsigned {
  kVoid = 1u << 0,              // no content, no end tag
  kSpecial = 1u << 1,           // ends the search of an end tag for an inline element
  kClosesP = 1u << 2,           // its start tag ends an open P
  kTablePart = 1u << 3,         // CAPTION, COLGROUP, THEAD, TBODY, TFOOT, TR, TD, TH
  kScopeBarrier = 1u << 4,      // an end tag does not close what lies outside it
  kRawText = 1u << 5,           // content is text up to its end tag, no references
  kEscapableRawText = 1u << 6,  // the same, with character references
  kHeading = 1u << 7,
};

unsigned FlagsOf(std::wstring_view tag);
inline bool Has(std::wstring_view tag, Flag flag) { return (FlagsOf(tag) & flag) != 0; }

inline bool IsAsciiWhitespace(wchar_t c) {
  return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r' || c == L'\f';
}
inline wchar_t AsciiLower(wchar_t c) { return c >= L'A' && c <= L'Z' ? c + (L'a' - L'A') : c; }
inline wchar_t AsciiUpper(wchar_t c) { return c >= L'a' && c <= L'z' ? c - (L'a' - L'A') : c; }
std::wstring AsciiLower(std::wstring_view text);
bool EqualsNoCase(std::wstring_view a, std::wstring_view b);  // ASCII letters only

// A name setAttribute and createElement accept: no white space, quotes, '<', '>',
// '/', '=' or control characters. A tag name also starts with a letter.
bool IsValidAttributeName(std::wstring_view name);
bool IsValidTagName(std::wstring_view name);

}  // namespace html_tags
