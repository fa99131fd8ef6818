#include "htmlview/html_fragment.h"

#include <string_view>

namespace {

const Placeholder* MatchAt(std::wstring_view rest,
                           std::initializer_list<Placeholder> placeholders) {
  for (const Placeholder& placeholder : placeholders) {
    std::wstring_view name(placeholder.name);
    if (!name.empty() && rest.substr(0, name.size()) == name) return &placeholder;
  }
  return nullptr;
}

}  // namespace

CString FillPlaceholders(const CString& text, std::initializer_list<Placeholder> placeholders) {
  std::wstring_view source(text.str());
  std::wstring filled;
  filled.reserve(source.size());
  size_t plain = 0;
  for (size_t at = source.find(L'#'); at != std::wstring_view::npos;) {
    const Placeholder* match = MatchAt(source.substr(at), placeholders);
    if (!match) {
      at = source.find(L'#', at + 1);
      continue;
    }
    filled.append(source.substr(plain, at - plain)).append(match->value.str());
    plain = at + wcslen(match->name);
    at = source.find(L'#', plain);
  }
  filled.append(source.substr(plain));
  return CString(std::move(filled));
}
