/*
 * Implements the string's operations over std::wstring, translating between int positions and the
 * unsigned sizes underneath. Null text goes through View and counts as empty, while the slicing
 * members pass their counts through Clamp, so substr is not given a start beyond the end. Searches
 * turn npos into -1.
 */
#include "framework/cstring.h"

#include <algorithm>
#include <cwctype>

namespace {

std::wstring_view View(const wchar_t* text) {
  return text ? std::wstring_view(text) : std::wstring_view();
}

// Brings an int into the range 0 to limit: with limit 5, -2 gives 0 and 9 gives 5. The sign is
// tested first because -2 as a size_t would be huge.
size_t Clamp(int value, size_t limit) {
  if (value < 0) return 0;
  return std::min(static_cast<size_t>(value), limit);
}

}  // namespace

CString::CString(const wchar_t* text) : text_(View(text)) {}

CString::CString(const wchar_t* text, int length) {
  // Copies exactly length characters without stopping at a NUL, so the text must be at least that
  // long.
  if (text && length > 0) text_.assign(text, static_cast<size_t>(length));
}

CString::CString(wchar_t ch, int repeat) {
  if (repeat > 0) text_.assign(static_cast<size_t>(repeat), ch);
}

CString& CString::operator+=(const CString& other) {
  text_ += other.text_;
  return *this;
}

CString& CString::operator+=(const wchar_t* other) {
  text_ += View(other);
  return *this;
}

CString& CString::operator+=(wchar_t ch) {
  text_ += ch;
  return *this;
}

int CString::Compare(const wchar_t* other) const {
  int order = std::wstring_view(text_).compare(View(other));
  return (order > 0) - (order < 0);
}

int CString::CompareNoCase(const wchar_t* other) const {
  std::wstring_view a(text_), b = View(other);
  // Compares the shared length first; if that part matches, the shorter string sorts first, so
  // "ab" comes before "ABC".
  size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    wint_t x = std::towlower(a[i]), y = std::towlower(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

int CString::Find(const wchar_t* sub, int start) const {
  // A start equal to the length is allowed, since an empty sub is found there; the character
  // overload refuses it, as no character is left.
  if (start < 0 || static_cast<size_t>(start) > text_.size()) return -1;
  size_t at = text_.find(View(sub), static_cast<size_t>(start));
  return at == std::wstring::npos ? -1 : static_cast<int>(at);
}

int CString::Find(wchar_t ch, int start) const {
  if (start < 0 || static_cast<size_t>(start) >= text_.size()) return -1;
  size_t at = text_.find(ch, static_cast<size_t>(start));
  return at == std::wstring::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(wchar_t ch) const {
  size_t at = text_.rfind(ch);
  return at == std::wstring::npos ? -1 : static_cast<int>(at);
}

CString CString::Left(int count) const {
  return CString(text_.substr(0, Clamp(count, text_.size())));
}

CString CString::Mid(int first) const { return CString(text_.substr(Clamp(first, text_.size()))); }

CString CString::Mid(int first, int count) const {
  size_t from = Clamp(first, text_.size());
  // The count is limited to what follows the start: Mid(3, 10) on "abcde" takes 2 characters and
  // gives "de".
  return CString(text_.substr(from, Clamp(count, text_.size() - from)));
}

CString CString::Right(int count) const {
  size_t n = Clamp(count, text_.size());
  return CString(text_.substr(text_.size() - n));
}

int CString::Replace(const wchar_t* old_text, const wchar_t* new_text) {
  std::wstring_view from = View(old_text), to = View(new_text);
  // An empty search text would match without moving the position on, and the loop would not end.
  if (from.empty()) return 0;
  std::wstring result;
  int count = 0;
  size_t pos = 0;
  // The search runs on the unchanged text and resumes after each match, so inserted text is not
  // searched again: "a" to "aa" in "aba" gives "aabaa" and a count of 2.
  for (size_t at; (at = text_.find(from, pos)) != std::wstring::npos; pos = at + from.size()) {
    result.append(text_, pos, at - pos).append(to);
    ++count;
  }
  if (count == 0) return 0;
  result.append(text_, pos);
  text_ = std::move(result);
  return count;
}

CString& CString::MakeLower() {
  for (wchar_t& ch : text_) ch = static_cast<wchar_t>(std::towlower(ch));
  return *this;
}

CString& CString::MakeUpper() {
  for (wchar_t& ch : text_) ch = static_cast<wchar_t>(std::towupper(ch));
  return *this;
}

CString& CString::Trim() {
  auto is_space = [](wchar_t ch) { return std::iswspace(ch) != 0; };
  auto first = std::find_if_not(text_.begin(), text_.end(), is_space);
  // The base() call gives the position just past the last non-space character. In text of spaces
  // only, first is the end and last the beginning, so the next line yields an empty string.
  auto last = std::find_if_not(text_.rbegin(), text_.rend(), is_space).base();
  text_ = first < last ? std::wstring(first, last) : std::wstring();
  return *this;
}

CString operator+(const CString& a, const CString& b) { return CString(a.str() + b.str()); }

CString operator+(const CString& a, const wchar_t* b) {
  CString result(a);
  return result += b;
}

CString operator+(const wchar_t* a, const CString& b) {
  CString result(a);
  return result += b;
}

CString operator+(const CString& a, wchar_t b) {
  CString result(a);
  return result += b;
}
