/*
 * Turns character references into characters and appends code points to wide strings.
 * DecodeCharacterReference looks at the character after the ampersand and takes either the numeric
 * path, which accepts digits with or without a semicolon, or the named path, which needs the
 * semicolon. Both end in AppendCodePoint and return the length consumed. A result of 0 means that
 * nothing was appended, so the caller can treat the ampersand as plain text.
 */
#include "htmlview/html_entities.h"

#include <unordered_map>

namespace {

struct NamedReference {
  const wchar_t* name;
  char32_t code_point;
};

// Names are matched with their case: "dagger" is 8224 and "Dagger" 8225. No entry may have code
// point 0, which FindNamedReference returns for an unknown name.
constexpr NamedReference kNamedReferences[] = {
    {L"quot", 34},     {L"amp", 38},      {L"apos", 39},     {L"lt", 60},       {L"gt", 62},
    {L"nbsp", 160},    {L"iexcl", 161},   {L"cent", 162},    {L"pound", 163},   {L"curren", 164},
    {L"yen", 165},     {L"brvbar", 166},  {L"sect", 167},    {L"uml", 168},     {L"copy", 169},
    {L"ordf", 170},    {L"laquo", 171},   {L"not", 172},     {L"shy", 173},     {L"reg", 174},
    {L"macr", 175},    {L"deg", 176},     {L"plusmn", 177},  {L"sup2", 178},    {L"sup3", 179},
    {L"acute", 180},   {L"micro", 181},   {L"para", 182},    {L"middot", 183},  {L"cedil", 184},
    {L"sup1", 185},    {L"ordm", 186},    {L"raquo", 187},   {L"frac14", 188},  {L"frac12", 189},
    {L"frac34", 190},  {L"iquest", 191},  {L"Agrave", 192},  {L"Aacute", 193},  {L"Acirc", 194},
    {L"Atilde", 195},  {L"Auml", 196},    {L"Aring", 197},   {L"AElig", 198},   {L"Ccedil", 199},
    {L"Egrave", 200},  {L"Eacute", 201},  {L"Ecirc", 202},   {L"Euml", 203},    {L"Igrave", 204},
    {L"Iacute", 205},  {L"Icirc", 206},   {L"Iuml", 207},    {L"ETH", 208},     {L"Ntilde", 209},
    {L"Ograve", 210},  {L"Oacute", 211},  {L"Ocirc", 212},   {L"Otilde", 213},  {L"Ouml", 214},
    {L"times", 215},   {L"Oslash", 216},  {L"Ugrave", 217},  {L"Uacute", 218},  {L"Ucirc", 219},
    {L"Uuml", 220},    {L"Yacute", 221},  {L"THORN", 222},   {L"szlig", 223},   {L"agrave", 224},
    {L"aacute", 225},  {L"acirc", 226},   {L"atilde", 227},  {L"auml", 228},    {L"aring", 229},
    {L"aelig", 230},   {L"ccedil", 231},  {L"egrave", 232},  {L"eacute", 233},  {L"ecirc", 234},
    {L"euml", 235},    {L"igrave", 236},  {L"iacute", 237},  {L"icirc", 238},   {L"iuml", 239},
    {L"eth", 240},     {L"ntilde", 241},  {L"ograve", 242},  {L"oacute", 243},  {L"ocirc", 244},
    {L"otilde", 245},  {L"ouml", 246},    {L"divide", 247},  {L"oslash", 248},  {L"ugrave", 249},
    {L"uacute", 250},  {L"ucirc", 251},   {L"uuml", 252},    {L"yacute", 253},  {L"thorn", 254},
    {L"yuml", 255},    {L"OElig", 338},   {L"oelig", 339},   {L"Scaron", 352},  {L"scaron", 353},
    {L"Yuml", 376},    {L"fnof", 402},    {L"circ", 710},    {L"tilde", 732},   {L"ensp", 8194},
    {L"emsp", 8195},   {L"thinsp", 8201}, {L"zwnj", 8204},   {L"zwj", 8205},    {L"lrm", 8206},
    {L"rlm", 8207},    {L"ndash", 8211},  {L"mdash", 8212},  {L"lsquo", 8216},  {L"rsquo", 8217},
    {L"sbquo", 8218},  {L"ldquo", 8220},  {L"rdquo", 8221},  {L"bdquo", 8222},  {L"dagger", 8224},
    {L"Dagger", 8225}, {L"bull", 8226},   {L"hellip", 8230}, {L"permil", 8240}, {L"prime", 8242},
    {L"Prime", 8243},  {L"lsaquo", 8249}, {L"rsaquo", 8250}, {L"euro", 8364},   {L"trade", 8482},
    {L"larr", 8592},   {L"uarr", 8593},   {L"rarr", 8594},   {L"darr", 8595},   {L"harr", 8596},
    {L"minus", 8722},  {L"infin", 8734},  {L"ne", 8800},     {L"le", 8804},     {L"ge", 8805},
    {L"loz", 9674},    {L"spades", 9824}, {L"clubs", 9827},  {L"hearts", 9829}, {L"diams", 9830},
    {L"check", 10003}, {L"cross", 10007},
};

char32_t FindNamedReference(std::wstring_view name) {
  // Built on the first call and kept. The keys are views of the string literals above, which live
  // as long as the program.
  static const std::unordered_map<std::wstring_view, char32_t> table = [] {
    std::unordered_map<std::wstring_view, char32_t> map;
    for (const NamedReference& reference : kNamedReferences) {
      map.emplace(reference.name, reference.code_point);
    }
    return map;
  }();
  auto found = table.find(name);
  return found == table.end() ? 0 : found->second;
}

bool IsAsciiAlphanumeric(wchar_t c) {
  return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

int DigitValue(wchar_t c, int base) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (base == 16 && c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (base == 16 && c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

// A code point that may not stand in a document becomes U+FFFD.
char32_t Sanitized(char32_t code_point) {
  // Also catches the oversized value at which DecodeNumeric stops counting.
  if (code_point == 0 || code_point > 0x10FFFF) return 0xFFFD;
  if (code_point >= 0xD800 && code_point <= 0xDFFF) return 0xFFFD;
  return code_point;
}

// The caller has checked that text[at + 1] is '#', so at + 2 is at most the size. "&#x41;" appends
// 'A' and returns 6; "&#x;" has no digits and returns 0.
size_t DecodeNumeric(std::wstring_view text, size_t at, std::wstring& out) {
  size_t pos = at + 2;  // past "&#"
  int base = 10;
  if (pos < text.size() && (text[pos] == L'x' || text[pos] == L'X')) {
    base = 16;
    ++pos;
  }
  size_t digits_start = pos;
  char32_t value = 0;
  for (int digit; pos < text.size() && (digit = DigitValue(text[pos], base)) >= 0; ++pos) {
    // Past 0x10FFFF the value is frozen, so long digit runs cannot overflow: the largest step
    // gives 0x10FFFF * 16 + 15, which fits 32 bits. The remaining digits are still consumed as
    // part of the reference.
    value = value > 0x10FFFF ? value : value * base + digit;
  }
  if (pos == digits_start) return 0;
  // The semicolon is optional here: "&#65;" returns 5 and "&#65" returns 4, both appending 'A'.
  if (pos < text.size() && text[pos] == L';') ++pos;
  AppendCodePoint(Sanitized(value), out);
  return pos - at;
}

}  // namespace

void AppendCodePoint(char32_t code_point, std::wstring& out) {
  if constexpr (sizeof(wchar_t) == 2) {
    if (code_point > 0xFFFF) {
      // For U+1F600 the remainder is 0xF600; its upper bits give 0xD83D and its low ten bits
      // 0xDE00.
      code_point -= 0x10000;
      out += static_cast<wchar_t>(0xD800 + (code_point >> 10));
      out += static_cast<wchar_t>(0xDC00 + (code_point & 0x3FF));
      return;
    }
  }
  out += static_cast<wchar_t>(code_point);
}

size_t DecodeCharacterReference(std::wstring_view text, size_t at, std::wstring& out) {
  if (at + 1 >= text.size()) return 0;
  if (text[at + 1] == L'#') return DecodeNumeric(text, at, out);
  size_t end = at + 1;
  while (end < text.size() && IsAsciiAlphanumeric(text[end])) ++end;
  // A name without its semicolon is no reference: "&amp" yields 0, while "&amp;" at position 0
  // leaves end at 4 and returns 5.
  if (end == at + 1 || end >= text.size() || text[end] != L';') return 0;
  char32_t code_point = FindNamedReference(text.substr(at + 1, end - at - 1));
  if (code_point == 0) return 0;
  AppendCodePoint(code_point, out);
  return end + 1 - at;
}
