/*
 * Finds the section's body by a line scan, adds the header where there is none, and inserts the
 * new entry ahead of those already there.
 */
#include "services/wininit.h"

namespace {

constexpr std::string_view kHeader = "[rename]";

// Position just behind the header line (and its line end), or npos.
size_t FindSectionBody(std::string_view text) {
  // The match is exact, so a line ending in CR or written "[Rename]" is no header.
  for (size_t line = 0; line < text.size();) {
    size_t end = text.find('\n', line);
    std::string_view current = text.substr(line, end == std::string_view::npos ? end : end - line);
    if (current == kHeader) return end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos) break;
    line = end + 1;
  }
  return std::string_view::npos;
}

}  // namespace

std::string AddWininitDeleteEntry(std::string_view text, std::string_view short_path) {
  std::string result(text);
  size_t body = FindSectionBody(result);
  if (body == std::string::npos) {
    if (!result.empty() && result.back() != '\n') result += '\n';
    result += kHeader;
    result += '\n';
    body = result.size();
  } else if (body == result.size() && result.back() != '\n') {
    result += '\n';
    // For "[rename]" without a line end the body is 8, the text's size; the added LF moves it to
    // 9, so the entry starts its own line.
    ++body;
  }
  std::string entry = "nul = ";
  entry += short_path;
  entry += '\n';
  result.insert(body, entry);
  return result;
}
