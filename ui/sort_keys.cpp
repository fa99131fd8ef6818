/*
 * Rewrites a column's texts in place so that comparing them as strings gives the column's order,
 * and supplies that comparison. Numbers and byte sizes become digit strings of one width, dates
 * become year-to-second digits. Each key keeps its index, so a caller can pair it with its row
 * afterwards.
 */
#include "ui/sort_keys.h"

#include <algorithm>

#include "framework/ole_date_time.h"

namespace {

void PadWithZeros(std::wstring& key, size_t length) {
  // With a length of 3, "7" becomes "007" and so sorts below "010".
  if (key.size() < length) key.insert(0, length - key.size(), L'0');
}

// "1.23 MB" becomes "123000000": the digits decide, not the value.
std::wstring ByteSizeDigits(const std::wstring& text) {
  CString key(text);
  key.Replace(L" ", L"");
  key.Replace(L".", L"");
  // Replace returns how many units it found, so the chain ends at the first match; a plain "B"
  // comes last because the other units contain it.
  if (key.Replace(L"GB", L"000000000") == 0 && key.Replace(L"MB", L"000000") == 0 &&
      key.Replace(L"KB", L"000") == 0) {
    key.Replace(L"B", L"");
  }
  return key.str();
}

std::wstring DateKey(const std::wstring& text) {
  COleDateTime date;
  if (!date.ParseDateTime(text.c_str())) return L"Invalid DateTime";
  return date.Format(L"%Y%m%d%H%M%S").str();
}

// Code points above the 16-bit range sort as their leading surrogate would.
unsigned Utf16Rank(wchar_t ch) {
  const auto code = static_cast<unsigned>(ch);
  // U+1F600 gives 0xD800 + 0x3D = 0xD83D, below U+E000.
  return code > 0xFFFF ? 0xD800 + ((code - 0x10000) >> 10) : code;
}

}  // namespace

void NormalizeSortKeys(const CString& value_type, std::vector<std::wstring>& keys) {
  size_t longest = 0;
  for (const std::wstring& key : keys) longest = std::max(longest, key.size());
  if (value_type == L"number") {
    for (std::wstring& key : keys) PadWithZeros(key, longest);
  } else if (value_type == L"bytesize") {
    for (std::wstring& key : keys) {
      key = ByteSizeDigits(key);
      PadWithZeros(key, longest + 9);
    }
  } else if (value_type == L"date") {
    for (std::wstring& key : keys) key = DateKey(key);
  }
}

bool Utf16Less(const std::wstring& a, const std::wstring& b) {
  if constexpr (sizeof(wchar_t) == 2) return a < b;  // the code units themselves, unsigned
  return std::lexicographical_compare(
      a.begin(), a.end(), b.begin(), b.end(),
      [](wchar_t x, wchar_t y) { return Utf16Rank(x) < Utf16Rank(y); });
}
