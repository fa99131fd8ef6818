#pragma once

#include <initializer_list>
#include <string>

// Fills a log format: each "%s" takes the next argument, "%%" is one per-cent
// sign; anything else is copied as it stands. Missing arguments are empty.
std::wstring FormatLogMessage(const wchar_t* format, std::initializer_list<const wchar_t*> args);

// The 8-bit form of a log line: characters up to U+00FF are one byte each,
// others become '?'.
std::string ToLogBytes(const std::wstring& text);
