/*
 * Holds the text handling for domain lists: splitting and joining lines, comparing names, checking
 * typed names and reading a downloaded list. Names are compared with only A to Z folded, so
 * results do not depend on the locale, and the hash folds the same way. What counts as a valid
 * name is passed in as a rule, which turns a name into its compared form or rejects it. List lines
 * and looked-up keys must go through the same rule to match.
 */
#include "cleaners/browsers/domain_lines.h"

#include <algorithm>
#include <cwctype>

// Lines are added to what `lines` already holds. "a\r\n\r\nb" gives "a", "" and "b"; a line feed
// at the very end adds no empty line, and a carriage return is dropped only before a line feed.
void AppendDomainLines(std::wstring_view text, DomainLines& lines) {
  while (!text.empty()) {
    size_t end = text.find(L'\n');
    std::wstring_view line = text.substr(0, end);
    if (end != std::wstring_view::npos && !line.empty() && line.back() == L'\r') {
      line.remove_suffix(1);
    }
    lines.emplace_back(line);
    if (end == std::wstring_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

std::wstring FormatDomainLines(const DomainLines& lines, std::wstring_view line_end) {
  std::wstring text;
  for (const std::wstring& line : lines) {
    text += line;
    text += line_end;
  }
  return text;
}

namespace {

wchar_t LowerAscii(wchar_t c) { return c >= L'A' && c <= L'Z' ? c - L'A' + L'a' : c; }

}  // namespace

bool SameDomainName(std::wstring_view a, std::wstring_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](wchar_t x, wchar_t y) { return LowerAscii(x) == LowerAscii(y); });
}

std::wstring LowerCaseDomain(std::wstring_view name) {
  std::wstring lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(), LowerAscii);
  return lower;
}

// Names that SameDomainName calls equal must hash alike, or a hash set would miss them; hence the
// same LowerAscii in both.
size_t DomainNameHash::operator()(std::wstring_view name) const {
  size_t hash = 14695981039346656037ull;  // FNV-1a over the lower-case text
  for (wchar_t c : name) hash = (hash ^ static_cast<size_t>(LowerAscii(c))) * 1099511628211ull;
  return hash;
}

bool InsertDomainSorted(DomainLines& lines, const std::wstring& domain) {
  if (ContainsDomain(lines, domain)) return false;
  // Goes before the first line that is not smaller, in case-sensitive code unit order. This gives
  // a sorted list only if the lines were sorted before; the existing lines are not rearranged.
  auto at = std::find_if(lines.begin(), lines.end(),
                         [&](const std::wstring& line) { return !(line < domain); });
  lines.insert(at, domain);
  return true;
}

bool RemoveDomain(DomainLines& lines, const std::wstring& domain) {
  // Removes every spelling that differs only in ASCII case, not just the first match.
  return std::erase_if(lines,
                       [&](const std::wstring& line) { return SameDomainName(line, domain); }) != 0;
}

bool ContainsDomain(const DomainLines& lines, const std::wstring& domain) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::wstring& line) { return SameDomainName(line, domain); });
}

bool IsDomainName(std::wstring_view text) {
  if (text.empty() || text.size() > 253) return false;
  // Length of the current label, limited to 63 as in DNS. A dot at zero rejects ".a" and "a..b",
  // and the final test rejects "a.".
  size_t label = 0;
  for (wchar_t c : text) {
    if (c == L'.') {
      if (label == 0) return false;
      label = 0;
      continue;
    }
    bool allowed = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') ||
                   (c >= L'0' && c <= L'9') || c == L'-' || c == L'_';
    if (!allowed || ++label > 63) return false;
  }
  return label != 0;
}

bool IsWhiteListName(std::wstring_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](wchar_t c) {
    return iswalnum(c) || c == L'-' || c == L'.' || c == L'_';
  });
}

namespace {

// Without the blanks around it and one leading dot.
std::wstring_view BareName(std::wstring_view text) {
  while (!text.empty() && iswspace(text.front())) text.remove_prefix(1);
  while (!text.empty() && iswspace(text.back())) text.remove_suffix(1);
  if (text.starts_with(L'.')) text.remove_prefix(1);
  return text;
}

}  // namespace

bool ReadTypedDomain(std::wstring_view typed, std::wstring* domain) {
  typed = BareName(typed);
  for (std::wstring_view prefix : {L"www.", L"ftp."}) {
    if (SameDomainName(typed.substr(0, prefix.size()), prefix)) {
      typed.remove_prefix(prefix.size());
      break;
    }
  }
  // A prefix typed alone leaves an empty name and is refused here; `domain` is then left
  // unchanged.
  if (!IsWhiteListName(typed)) return false;
  *domain = LowerCaseDomain(typed);
  return true;
}

std::optional<std::wstring> AsciiListDomain(std::wstring_view name) {
  if (!IsDomainName(name)) return std::nullopt;
  return LowerCaseDomain(name);
}

std::wstring ListLineName(std::wstring_view line, const ListDomainRule& rule) {
  std::wstring_view bare = BareName(line);
  std::optional<std::wstring> name = rule(bare);
  // A line the rule rejects still gets a compared form, so ListLineNames returns one name per
  // line, in the same order.
  return name ? std::move(*name) : LowerCaseDomain(bare);
}

DomainLines ListLineNames(const DomainLines& lines, const ListDomainRule& rule) {
  DomainLines names;
  names.reserve(lines.size());
  for (const std::wstring& line : lines) names.push_back(ListLineName(line, rule));
  return names;
}

bool HasListedName(const DomainLineSet& names, std::wstring_view key, const ListDomainRule& rule) {
  if (names.count(key) != 0) return true;
  // An ASCII key is already in its compared form, but for the case.
  if (std::all_of(key.begin(), key.end(), [](wchar_t c) { return c < 0x80; })) return false;
  // The key may be spelled in another form than the one the rule gave the listed names, so it is
  // looked up again after conversion. A key the rule rejects counts as not listed.
  std::optional<std::wstring> name = rule(key);
  return name && names.count(*name) != 0;
}

bool ParseDownloadedList(std::wstring_view body, DomainLines& lines, const ListDomainRule& rule) {
  size_t end = body.find(L'\n');
  if (end == std::wstring_view::npos) return false;
  // The header must stand in the first line, and both early returns come before `lines` is
  // touched, so a wrong download leaves the old list in place.
  if (body.substr(0, end).find(kBlackListHeader) == std::wstring_view::npos) return false;
  DomainLines all;
  AppendDomainLines(body.substr(end + 1), all);
  lines.clear();
  for (const std::wstring& line : all) {
    // Lines the rule rejects are skipped without failing the list; a header with no valid names
    // below gives an empty list and true.
    if (std::optional<std::wstring> domain = rule(line)) lines.push_back(std::move(*domain));
  }
  return true;
}

DomainLineSet MakeDomainLineSet(const DomainLines& lines) {
  return DomainLineSet(lines.begin(), lines.end());
}
