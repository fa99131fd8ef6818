#pragma once

#include <string>
#include <vector>

#include "engine/custom_rule_checks.h"

// The path macros of ".pld" rules with this machine's values, in the order
// they are replaced; a value that cannot be had is empty text.
std::vector<PathMacro> GetPathMacros();

// The path with the macros replaced (one with empty text simply removed).
std::wstring ExpandPathMacros(const std::wstring& path);
