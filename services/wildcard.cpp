#include "services/wildcard.h"

bool MatchWildcard(const std::wstring& text, const std::wstring& pattern) {
  if (text.empty()) return pattern.empty();
  if (pattern.empty()) return true;
  constexpr size_t kNone = std::wstring::npos;
  size_t t = 0, p = 0;
  size_t star_end = kNone;  // pattern position after the last star run met
  size_t resume = 0;        // text position where that star's match would end
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == L'*') {
      while (p < pattern.size() && pattern[p] == L'*') ++p;
      star_end = p;
      resume = ++t;  // the star takes one character at least
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star_end != kNone) {
      p = star_end;
      t = ++resume;
    } else {
      return false;
    }
  }
  return p == pattern.size();
}
