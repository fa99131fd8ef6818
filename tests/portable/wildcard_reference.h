#pragma once

#include <string>
#include <vector>

// MatchWildcard's rules written plainly: every way the stars can split the
// text is tried (remembered, so it stays fast enough for tests).
inline bool ReferenceMatch(const std::wstring& text, const std::wstring& pattern) {
  if (text.empty()) return pattern.empty();
  if (pattern.empty()) return true;
  size_t n = text.size(), m = pattern.size();
  // can[i][j]: text from i matches pattern from j.
  std::vector<std::vector<char>> can(n + 2, std::vector<char>(m + 2, 0));
  can[n][m] = 1;
  for (size_t j = m; j-- > 0;) {
    for (size_t i = n + 1; i-- > 0;) {
      if (pattern[j] == L'*') {
        size_t k = j;
        while (k < m && pattern[k] == L'*') ++k;
        bool any = false;
        for (size_t t = i + 1; t <= n && !any; ++t) any = can[t][k];
        can[i][j] = any;
      } else {
        can[i][j] = i < n && text[i] == pattern[j] && can[i + 1][j + 1];
      }
    }
  }
  return can[0][0];
}
