/*
 * Matches a name against a mask in one scan that backtracks only to the latest star, then retries
 * a mask ending in .* without that ending.
 */
#include "services/file_mask.h"

#include <cwctype>

namespace {

bool SameLetter(wchar_t a, wchar_t b) { return a == b || std::towupper(a) == std::towupper(b); }

bool MatchGlob(const std::wstring& name, const std::wstring& mask) {
  constexpr size_t kNone = std::wstring::npos;
  size_t n = 0, m = 0, star = kNone, resume = 0;
  while (n < name.size()) {
    if (m < mask.size() && mask[m] == L'*') {
      star = ++m;
      resume = n;
    } else if (m < mask.size() && (mask[m] == L'?' || SameLetter(mask[m], name[n]))) {
      ++m;
      ++n;
    } else if (star != kNone) {
      // Lets the latest star take one more character: aab against *ab fails at the second a, then
      // matches from there.
      m = star;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == L'*') ++m;
  return m == mask.size();
}

}  // namespace

bool MatchFileMask(const std::wstring& name, const std::wstring& mask) {
  if (MatchGlob(name, mask)) return true;
  if (mask.size() >= 2 && mask.ends_with(L".*")) {
    // README against *.* is retried as *.
    return name.find(L'.') == std::wstring::npos &&
           MatchGlob(name, mask.substr(0, mask.size() - 2));
  }
  return false;
}
