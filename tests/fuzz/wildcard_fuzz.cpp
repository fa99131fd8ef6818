// MatchWildcard against its rules written plainly.
#include <cstdlib>
#include <string>

#include "services/wildcard.h"
#include "tests/portable/wildcard_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 256) return 0;
  // Few letters make matches likely; byte 0xFF splits text from pattern.
  std::wstring text, pattern;
  bool in_pattern = false;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0xFF) {
      in_pattern = true;
      continue;
    }
    wchar_t c = data[i] % 4 == 3 ? L'*' : static_cast<wchar_t>(L'a' + data[i] % 3);
    if (!in_pattern && c == L'*') c = L'c';
    (in_pattern ? pattern : text) += c;
  }
  if (MatchWildcard(text, pattern) != ReferenceMatch(text, pattern)) std::abort();
  return 0;
}
