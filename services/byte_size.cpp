#include "services/byte_size.h"

namespace {

// The digits with a point before the last `decimals_from` of them, cut to two
// decimals.
std::wstring ScaledDigits(const std::wstring& digits, size_t decimals_from) {
  std::wstring text = digits;
  text.insert(text.size() - decimals_from, L".");
  text.resize(digits.size() - decimals_from + 3);
  if (text[0] == L'.') text.insert(0, L"0");
  return text;
}

}  // namespace

std::wstring FormatByteSize(uint64_t bytes) {
  std::wstring digits = std::to_wstring(bytes);
  if (bytes < 500) return digits + L" B";
  if (bytes < 500'000) return ScaledDigits(digits, 3) + L" KB";
  if (bytes < 500'000'000) return ScaledDigits(digits, 6) + L" MB";
  return ScaledDigits(digits, 9) + L" GB";
}
