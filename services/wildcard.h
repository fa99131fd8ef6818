#pragma once

#include <string>

// A registry value name against a pattern in which only "*" is special: it
// stands for one or more characters, a run of them for one. Case-sensitive.
// An empty text matches only the empty pattern; the empty pattern matches
// every text. Time is bounded by text length times pattern length.
bool MatchWildcard(const std::wstring& text, const std::wstring& pattern);
