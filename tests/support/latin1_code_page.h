#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cleaners/browsers/list_file_text.h"

// A stand-in for the system's ANSI code page in the portable tests: Latin-1,
// one byte a character, every byte a character.
inline std::wstring Latin1ToText(std::string_view bytes) {
  std::wstring text;
  for (char byte : bytes) text.push_back(static_cast<wchar_t>(static_cast<unsigned char>(byte)));
  return text;
}

inline std::optional<std::string> TextToLatin1(std::wstring_view text) {
  std::string bytes;
  for (wchar_t ch : text) {
    if (static_cast<unsigned>(ch) > 0xFF) return std::nullopt;
    bytes.push_back(static_cast<char>(ch));
  }
  return bytes;
}

inline constexpr AnsiCodePage kLatin1 = {&Latin1ToText, &TextToLatin1};
