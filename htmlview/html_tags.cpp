/*
 * Tells what kind of tag a name is, from a fixed table, and checks names for tags and attributes.
 * FlagsOf looks the name up in an index that is built from kTags at the first call and only read
 * afterwards. The lookup compares exactly, so a name with capitals gives 0 like an unknown one,
 * and callers lower it first. The flags steer both directions: the tokenizer picks its reading
 * mode by them, and the serializer decides by them on end tags and escaping.
 */
#include "htmlview/html_tags.h"

#include <vector>

namespace html_tags {

namespace {

struct TagInfo {
  const wchar_t* name;
  unsigned flags;
};

constexpr unsigned kBlock = kSpecial | kClosesP;

// TagIndex needs each name in lower case, starting with a letter from a to z and no longer than
// kLongest. A tag that is not listed, such as span, has no flags.
constexpr TagInfo kTags[] = {
    {L"address", kBlock},
    {L"applet", kSpecial | kScopeBarrier},
    {L"area", kVoid | kSpecial},
    {L"article", kBlock},
    {L"aside", kBlock},
    {L"base", kVoid | kSpecial},
    {L"basefont", kVoid | kSpecial},
    {L"bgsound", kVoid | kSpecial},
    {L"blockquote", kBlock},
    {L"body", kSpecial},
    {L"br", kVoid | kSpecial},
    {L"button", kSpecial},
    {L"caption", kSpecial | kTablePart | kScopeBarrier},
    {L"center", kBlock},
    {L"col", kVoid | kSpecial},
    {L"colgroup", kSpecial | kTablePart},
    {L"dd", kBlock},
    {L"details", kBlock},
    {L"dialog", kBlock},
    {L"dir", kBlock},
    {L"div", kBlock},
    {L"dl", kBlock},
    {L"dt", kBlock},
    {L"embed", kVoid | kSpecial},
    {L"fieldset", kBlock},
    {L"figcaption", kBlock},
    {L"figure", kBlock},
    {L"footer", kBlock},
    {L"form", kBlock},
    {L"frame", kVoid | kSpecial},
    {L"frameset", kSpecial},
    {L"h1", kBlock | kHeading},
    {L"h2", kBlock | kHeading},
    {L"h3", kBlock | kHeading},
    {L"h4", kBlock | kHeading},
    {L"h5", kBlock | kHeading},
    {L"h6", kBlock | kHeading},
    {L"head", kSpecial},
    {L"header", kBlock},
    {L"hgroup", kBlock},
    {L"hr", kVoid | kBlock},
    {L"html", kSpecial | kScopeBarrier},
    {L"iframe", kSpecial},
    {L"img", kVoid | kSpecial},
    {L"input", kVoid | kSpecial},
    {L"keygen", kVoid | kSpecial},
    {L"li", kBlock},
    {L"link", kVoid | kSpecial},
    {L"listing", kBlock},
    {L"main", kBlock},
    {L"marquee", kSpecial | kScopeBarrier},
    {L"menu", kBlock},
    {L"meta", kVoid | kSpecial},
    {L"nav", kBlock},
    {L"noembed", kSpecial},
    {L"noframes", kSpecial},
    {L"noscript", kSpecial},
    {L"object", kSpecial | kScopeBarrier},
    {L"ol", kBlock},
    {L"p", kBlock},
    {L"param", kVoid | kSpecial},
    {L"plaintext", kBlock},
    {L"pre", kBlock},
    {L"script", kSpecial | kRawText},
    {L"search", kBlock},
    {L"section", kBlock},
    {L"select", kSpecial},
    {L"source", kVoid | kSpecial},
    {L"style", kSpecial | kRawText},
    {L"summary", kBlock},
    {L"table", kBlock | kScopeBarrier},
    {L"tbody", kSpecial | kTablePart},
    {L"td", kSpecial | kTablePart | kScopeBarrier},
    {L"template", kSpecial | kScopeBarrier},
    {L"textarea", kSpecial | kEscapableRawText},
    {L"tfoot", kSpecial | kTablePart},
    {L"th", kSpecial | kTablePart | kScopeBarrier},
    {L"thead", kSpecial | kTablePart},
    {L"title", kSpecial | kEscapableRawText},
    {L"tr", kSpecial | kTablePart},
    {L"track", kVoid | kSpecial},
    {L"ul", kBlock},
    {L"wbr", kVoid | kSpecial},
    {L"xmp", kBlock},
};

// The range below 0x20 takes in tab and the line ends, so the white space test adds just the
// space. Characters beyond ASCII are allowed.
bool IsNameBreaker(wchar_t c) {
  return c < 0x20 || c == 0x7F || IsAsciiWhitespace(c) || c == L'"' || c == L'\'' || c == L'<' ||
         c == L'>' || c == L'/' || c == L'=';
}

// The known tags by first letter and length: a handful of names to compare at most.
class TagIndex {
 public:
  TagIndex() {
    for (const TagInfo& info : kTags) {
      std::wstring_view name(info.name);
      // The entry views the literal in kTags, which lives as long as the program.
      buckets_[Bucket(name)].push_back({name, info.flags});
    }
  }

  unsigned FlagsOf(std::wstring_view tag) const {
    // These tests keep Bucket within the array: it reads name[0] and relies on the letter and the
    // length being in range.
    if (tag.empty() || tag.size() > kLongest || tag[0] < L'a' || tag[0] > L'z') return 0;
    for (const Entry& entry : buckets_[Bucket(tag)]) {
      if (tag == entry.name) return entry.flags;
    }
    return 0;
  }

 private:
  // A longer name in kTags needs a higher limit: FlagsOf would turn it away, and its bucket would
  // run into those of the next letter.
  static constexpr size_t kLongest = 10;  // "blockquote", "figcaption"
  static size_t Bucket(std::wstring_view name) {
    // Each letter has 11 buckets, for the lengths 0 to 10: "td" goes to 19 * 11 + 2 = 211.
    return static_cast<size_t>(name[0] - L'a') * (kLongest + 1) + name.size();
  }

  struct Entry {
    std::wstring_view name;
    unsigned flags;
  };
  std::vector<Entry> buckets_[26 * (kLongest + 1)];
};

}  // namespace

unsigned FlagsOf(std::wstring_view tag) {
  static const TagIndex index;
  return index.FlagsOf(tag);
}

std::wstring AsciiLower(std::wstring_view text) {
  std::wstring lower(text);
  for (wchar_t& c : lower) c = AsciiLower(c);
  return lower;
}

bool EqualsNoCase(std::wstring_view a, std::wstring_view b) {
  // With equal lengths the loop can index both texts by `i`.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

bool IsValidAttributeName(std::wstring_view name) {
  if (name.empty()) return false;
  for (wchar_t c : name) {
    if (IsNameBreaker(c)) return false;
  }
  return true;
}

bool IsValidTagName(std::wstring_view name) {
  // An empty name becomes 0, which fails the letter test below. "h1" passes and "1h" does not.
  wchar_t first = name.empty() ? 0 : AsciiLower(name[0]);
  return first >= L'a' && first <= L'z' && IsValidAttributeName(name);
}

}  // namespace html_tags
