/*
 * Converts list-file bytes to UTF-16 and back through CP_ACP and hands out both functions as one
 * constant pair of pointers. Each direction calls Windows twice, first for the length and then to
 * fill a string of that size. Reading gives an empty string when no length can be had, while
 * writing gives no value, so text the code page cannot hold stays distinct from empty text.
 */
#include "cleaners/browsers/ansi_code_page.h"

#include <windows.h>

#include <climits>

namespace {

std::wstring AnsiToText(std::string_view bytes) {
  if (bytes.empty() || bytes.size() > INT_MAX) return std::wstring();
  const int length = static_cast<int>(bytes.size());
  int needed = MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, nullptr, 0);
  if (needed <= 0) return std::wstring();
  std::wstring text(static_cast<size_t>(needed), L'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, text.data(), needed);
  return text;
}

std::optional<std::string> TextToAnsi(std::wstring_view text) {
  if (text.empty()) return std::string();
  if (text.size() > INT_MAX) return std::nullopt;
  const int length = static_cast<int>(text.size());
  // A UTF-8 code page takes neither the flag nor the question.
  const bool utf8 = GetACP() == CP_UTF8;
  // Stops Windows from substituting a look-alike for a character the code page lacks; used_default
  // is set instead and the text is refused.
  const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
  BOOL used_default = FALSE;
  BOOL* asked = utf8 ? nullptr : &used_default;
  int needed = WideCharToMultiByte(CP_ACP, flags, text.data(), length, nullptr, 0, nullptr, asked);
  if (needed <= 0 || used_default) return std::nullopt;
  std::string bytes(static_cast<size_t>(needed), '\0');
  if (WideCharToMultiByte(CP_ACP, flags, text.data(), length, bytes.data(), needed, nullptr,
                          asked) != needed ||
      used_default) {
    return std::nullopt;
  }
  return bytes;
}

constexpr AnsiCodePage kSystemAnsiCodePage = {&AnsiToText, &TextToAnsi};

}  // namespace

const AnsiCodePage& SystemAnsiCodePage() { return kSystemAnsiCodePage; }
