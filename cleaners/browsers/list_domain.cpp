/*
 * Brings a name into the form the lists hold: a name beyond ASCII goes through IdnToAscii first,
 * then AsciiListDomain decides on the result.
 */
#include "cleaners/browsers/list_domain.h"

#include <windows.h>

#include <algorithm>
#include <climits>

#include "cleaners/browsers/domain_lines.h"

namespace {

bool IsAscii(std::wstring_view name) {
  return std::all_of(name.begin(), name.end(), [](wchar_t c) { return c < 0x80; });
}

std::optional<std::wstring> ToAscii(std::wstring_view name) {
  if (IsAscii(name)) return std::wstring(name);
  if (name.size() > INT_MAX) return std::nullopt;
  int length = static_cast<int>(name.size());
  // The call without a buffer gives the length needed. As the input length is explicit, no
  // terminating null is counted in it.
  int needed = IdnToAscii(0, name.data(), length, nullptr, 0);
  if (needed <= 0) return std::nullopt;
  std::wstring ascii(static_cast<size_t>(needed), L'\0');
  if (IdnToAscii(0, name.data(), length, ascii.data(), needed) != needed) return std::nullopt;
  return ascii;
}

}  // namespace

std::optional<std::wstring> ToListDomain(std::wstring_view name) {
  if (name.empty()) return std::nullopt;
  std::optional<std::wstring> ascii = ToAscii(name);
  if (!ascii) return std::nullopt;
  return AsciiListDomain(*ascii);
}
