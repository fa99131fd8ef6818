/*
 * Converts between wide text and UTF-8 one code point at a time: a Next function reads one and
 * moves the index on, and an Append function writes it. Malformed input never fails the conversion
 * but becomes U+FFFD. Wide text is UTF-16 where wchar_t has two bytes and one unit per code point
 * elsewhere.
 */
#include "htmlview/utf8.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

char32_t NextCodePoint(std::wstring_view text, size_t* index) {
  char32_t unit = static_cast<char32_t>(text[(*index)++]);
  if constexpr (sizeof(wchar_t) == 2) {
    if (unit >= 0xD800 && unit <= 0xDBFF && *index < text.size()) {
      char32_t low = static_cast<char32_t>(text[*index]);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        ++*index;
        // For example D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
      }
    }
  }
  // A surrogate left here has no partner, and UTF-8 has no form for it.
  if ((unit >= 0xD800 && unit <= 0xDFFF) || unit > 0x10FFFF) return kReplacement;
  return unit;
}

void AppendUtf8(char32_t code, std::string* out) {
  if (code < 0x80) {
    out->push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (code >> 6)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    // U+20AC, for example, becomes E2 82 AC.
    out->push_back(static_cast<char>(0xE0 | (code >> 12)));
    out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (code >> 18)));
    out->push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

void AppendWide(char32_t code, std::wstring* out) {
  if (sizeof(wchar_t) == 2 && code >= 0x10000) {
    // The reverse of the pairing above: 0x1F600 leaves 0xF600, which splits into D83D and DE00.
    code -= 0x10000;
    out->push_back(static_cast<wchar_t>(0xD800 + (code >> 10)));
    out->push_back(static_cast<wchar_t>(0xDC00 + (code & 0x3FF)));
  } else {
    out->push_back(static_cast<wchar_t>(code));
  }
}

// One code point from UTF-8; a malformed sequence gives U+FFFD and skips one byte.
char32_t NextUtf8(std::string_view text, size_t* index) {
  auto byte = [&](size_t at) { return static_cast<unsigned char>(text[at]); };
  unsigned char lead = byte(*index);
  size_t length = lead < 0x80           ? 1
                  : (lead >> 5) == 0x6  ? 2
                  : (lead >> 4) == 0xE  ? 3
                  : (lead >> 3) == 0x1E ? 4
                                        : 0;
  // A stray continuation byte or a sequence cut off by the end of the text; the check also keeps
  // the reads below in range.
  if (length == 0 || *index + length > text.size()) {
    ++*index;
    return kReplacement;
  }
  // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
  char32_t code = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((byte(*index + i) & 0xC0) != 0x80) {
      ++*index;
      return kReplacement;
    }
    code = (code << 6) | (byte(*index + i) & 0x3F);
  }
  // Indexed by length; a smaller value was written in more bytes than it needs.
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  *index += length;
  // The whole sequence is already skipped here, so C0 80 gives one U+FFFD, not two.
  if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    return kReplacement;
  }
  return code;
}

}  // namespace

std::string ToUtf8(std::wstring_view text) {
  std::string out;
  // A first guess only: a unit can take up to three bytes, and the string then grows.
  out.reserve(text.size());
  for (size_t index = 0; index < text.size();) AppendUtf8(NextCodePoint(text, &index), &out);
  return out;
}

std::wstring FromUtf8(std::string_view text) {
  std::wstring out;
  // Enough for any input, since no sequence gives more wide units than it has bytes.
  out.reserve(text.size());
  for (size_t index = 0; index < text.size();) AppendWide(NextUtf8(text, &index), &out);
  return out;
}
