#pragma once

#include <string>
#include <vector>

#include "framework/cstring.h"

// Turns the trimmed cell texts of one column into keys that sort by plain
// ordinal comparison, by the header's "valuetype": "number" (zeros before
// the digits), "bytesize" (the units written out as zeros, as byte counts
// are written), "date" (year to second, or "Invalid DateTime"); any other
// type leaves the texts as they are.
void NormalizeSortKeys(const CString& value_type, std::vector<std::wstring>& keys);

// Ordinal order of the UTF-16 code units, whatever the width of wchar_t.
bool Utf16Less(const std::wstring& a, const std::wstring& b);
