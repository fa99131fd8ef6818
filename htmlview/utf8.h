#pragma once

#include <string>
#include <string_view>

// UTF-8 and the program's wide text. Invalid input becomes U+FFFD.
std::string ToUtf8(std::wstring_view text);
std::wstring FromUtf8(std::string_view text);
