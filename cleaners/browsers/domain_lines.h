#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

// The text rules of the web domain lists, one domain a line.
using DomainLines = std::vector<std::wstring>;

inline constexpr wchar_t kBlackListHeader[] = L"[QuentorEraser Black List]";

// Appends the lines of a list text. A line ends at LF, less one CR before
// it; a last line without a line end is kept.
void AppendDomainLines(std::wstring_view text, DomainLines& lines);

// Every line followed by the line end.
std::wstring FormatDomainLines(const DomainLines& lines, std::wstring_view line_end);

// Domain names are compared without regard to the case of ASCII letters.
bool SameDomainName(std::wstring_view a, std::wstring_view b);
std::wstring LowerCaseDomain(std::wstring_view name);

// Inserts before the first line not less than the domain (ordinal order),
// unless a line is the domain. True when the domain was inserted.
bool InsertDomainSorted(DomainLines& lines, const std::wstring& domain);

// Removes every line that is the domain. True when one was removed.
bool RemoveDomain(DomainLines& lines, const std::wstring& domain);

// Membership whatever the order of the lines.
bool ContainsDomain(const DomainLines& lines, const std::wstring& domain);

struct DomainNameHash {
  size_t operator()(std::wstring_view name) const;
};
struct DomainNameEqual {
  bool operator()(std::wstring_view a, std::wstring_view b) const { return SameDomainName(a, b); }
};

// The lines for many look-ups, each one a constant time; the views stay
// valid while the lines are not changed.
using DomainLineSet = std::unordered_set<std::wstring_view, DomainNameHash, DomainNameEqual>;
DomainLineSet MakeDomainLineSet(const DomainLines& lines);

// A host name: dot-separated labels of ASCII letters, digits, '-' and '_'.
bool IsDomainName(std::wstring_view text);

// A name the user may put on the white list: letters, digits, '-', '.' and
// '_' only, and at least one of them.
bool IsWhiteListName(std::wstring_view name);

// A typed name as the white list takes it: without the blanks around it, one
// leading dot and one leading "www." or "ftp." in any case; false when the
// rest is no such name.
bool ReadTypedDomain(std::wstring_view typed, std::wstring* domain);

// A name as the lists hold it, or nothing when it is no domain name. The
// portable rule takes ASCII names alone, in lower case.
using ListDomainRule = std::function<std::optional<std::wstring>(std::wstring_view name)>;
std::optional<std::wstring> AsciiListDomain(std::wstring_view name);

// A line of a list as the lists compare it, the way the list window stores a
// typed name: without the blanks around it and one leading dot, in the form
// `rule` gives; a line the rule refuses compares as that text in lower case.
// The line itself stays as it was written.
std::wstring ListLineName(std::wstring_view line, const ListDomainRule& rule = AsciiListDomain);
DomainLines ListLineNames(const DomainLines& lines, const ListDomainRule& rule = AsciiListDomain);

// Whether the names of a list's lines hold a domain key, the key compared in
// the form `rule` gives (a host written in Unicode as its ASCII form).
bool HasListedName(const DomainLineSet& names, std::wstring_view key,
                   const ListDomainRule& rule = AsciiListDomain);

// A downloaded list: a first line holding the header, then the list, each
// line as `rule` gives it; lines it refuses are dropped. False when there is
// no header line.
bool ParseDownloadedList(std::wstring_view body, DomainLines& lines,
                         const ListDomainRule& rule = AsciiListDomain);
