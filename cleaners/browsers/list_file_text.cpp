/*
 * Converts list files between bytes and wide text and remembers the form, so that a file can be
 * written back as it was read. DecodeListFile picks the form by the leading mark, decodes, then
 * encodes the text again and compares the bytes. That comparison sets exact and also decides
 * whether a file without a mark is tried in the ANSI code page.
 */
#include "cleaners/browsers/list_file_text.h"

#include "htmlview/utf8.h"

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";
constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The caller makes sure that at + 1 is in range. The bytes 41 00 give 0x0041 in little-endian
// order and 0x4100 in big-endian order.
char32_t UnitAt(std::string_view bytes, size_t at, bool big_endian) {
  // Goes through unsigned char, because a signed char such as 0xFF would otherwise widen to
  // 0xFFFFFFFF.
  auto byte = [&](size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(bytes[i])); };
  return big_endian ? (byte(at) << 8) | byte(at + 1) : byte(at) | (byte(at + 1) << 8);
}

// A wide string holds UTF-16 units as they are; a wider one holds code
// points, and a lone surrogate cannot be kept there.
std::wstring DecodeUtf16(std::string_view bytes, bool big_endian) {
  std::wstring text;
  text.reserve(bytes.size() / 2);
  for (size_t at = 0; at + 1 < bytes.size(); at += 2) {
    char32_t unit = UnitAt(bytes, at, big_endian);
    if constexpr (sizeof(wchar_t) == 2) {
      text.push_back(static_cast<wchar_t>(unit));
      continue;
    }
    // A pair needs four bytes from here on, hence at + 3.
    if (IsHighSurrogate(unit) && at + 3 < bytes.size()) {
      char32_t low = UnitAt(bytes, at + 2, big_endian);
      if (IsLowSurrogate(low)) {
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra step of 2 then
        // passes over the low unit.
        text.push_back(static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00)));
        at += 2;
        continue;
      }
    }
    text.push_back(
        static_cast<wchar_t>(IsHighSurrogate(unit) || IsLowSurrogate(unit) ? kReplacement : unit));
  }
  // The loop leaves out an odd last byte. Its replacement is written back as two bytes, so such a
  // file is never exact.
  if (bytes.size() % 2 != 0) text.push_back(static_cast<wchar_t>(kReplacement));
  return text;
}

void AppendUnit(char32_t unit, bool big_endian, std::string& bytes) {
  char high = static_cast<char>((unit >> 8) & 0xFF);
  char low = static_cast<char>(unit & 0xFF);
  bytes.push_back(big_endian ? high : low);
  bytes.push_back(big_endian ? low : high);
}

std::string EncodeUtf16(std::wstring_view text, bool big_endian) {
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (wchar_t ch : text) {
    char32_t code = static_cast<char32_t>(ch);
    // Reached only where wchar_t is wider than 16 bits. 0x1F600 less 0x10000 is 0xF600, which
    // splits into D83D and DE00.
    if (code >= 0x10000) {
      code -= 0x10000;
      AppendUnit(0xD800 + (code >> 10), big_endian, bytes);
      AppendUnit(0xDC00 + (code & 0x3FF), big_endian, bytes);
    } else {
      AppendUnit(code, big_endian, bytes);
    }
  }
  return bytes;
}

ListFileText Decode(std::string_view bytes) {
  ListFileText decoded;
  if (bytes.starts_with(kUtf8Mark)) {
    decoded.form = ListFileForm::kUtf8Mark;
    decoded.text = FromUtf8(bytes.substr(kUtf8Mark.size()));
  } else if (bytes.starts_with(kUtf16LeMark)) {
    decoded.form = ListFileForm::kUtf16Le;
    decoded.text = DecodeUtf16(bytes.substr(kUtf16LeMark.size()), false);
  } else if (bytes.starts_with(kUtf16BeMark)) {
    decoded.form = ListFileForm::kUtf16Be;
    decoded.text = DecodeUtf16(bytes.substr(kUtf16BeMark.size()), true);
  } else {
    decoded.text = FromUtf8(bytes);
  }
  return decoded;
}

// The comparison covers the mark too. A lone byte E9 is no valid UTF-8, becomes U+FFFD and would
// be written as EF BF BD, so it does not match.
bool WritesBackAs(const ListFileText& decoded, std::string_view bytes, const AnsiCodePage* ansi) {
  std::optional<std::string> written = EncodeListFile(decoded.text, decoded.form, ansi);
  return written && *written == bytes;
}

}  // namespace

ListFileText DecodeListFile(std::string_view bytes, const AnsiCodePage* ansi) {
  ListFileText decoded = Decode(bytes);
  decoded.exact = WritesBackAs(decoded, bytes, ansi);
  // Only an unmarked file that fails as UTF-8 goes on to the code page. A marked one keeps its
  // form and stays inexact.
  if (decoded.exact || decoded.form != ListFileForm::kUtf8 || !ansi) return decoded;
  decoded.form = ListFileForm::kAnsi;
  decoded.text = ansi->decode(bytes);
  // Checked again, since the code page may not give back the same bytes either.
  decoded.exact = WritesBackAs(decoded, bytes, ansi);
  return decoded;
}

std::optional<std::string> EncodeListFile(std::wstring_view text, ListFileForm form,
                                          const AnsiCodePage* ansi) {
  switch (form) {
    case ListFileForm::kAnsi:
      if (!ansi) return std::nullopt;
      return ansi->encode(text);
    case ListFileForm::kUtf8Mark:
      return std::string(kUtf8Mark) + ToUtf8(text);
    case ListFileForm::kUtf16Le:
      return std::string(kUtf16LeMark) + EncodeUtf16(text, false);
    case ListFileForm::kUtf16Be:
      return std::string(kUtf16BeMark) + EncodeUtf16(text, true);
    case ListFileForm::kUtf8:
      // Plain UTF-8 leaves the switch for the return below, which adds no mark.
      break;
  }
  return ToUtf8(text);
}
