#pragma once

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

// Inserts before the first line not less than the domain (ordinal order),
// unless that line is the domain.
void InsertDomainSorted(DomainLines& lines, const std::wstring& domain);

// Removes every line equal to the domain.
void RemoveDomain(DomainLines& lines, const std::wstring& domain);

// Exact membership, whatever the order of the lines.
bool ContainsDomain(const DomainLines& lines, const std::wstring& domain);

// The lines for many look-ups, each one a constant time; the views stay
// valid while the lines are not changed.
using DomainLineSet = std::unordered_set<std::wstring_view>;
DomainLineSet MakeDomainLineSet(const DomainLines& lines);

// A host name: dot-separated labels of ASCII letters, digits, '-' and '_'.
bool IsDomainName(std::wstring_view text);

// A name the user may put on the white list: letters, digits, '-', '.' and
// '_' only, and at least one of them.
bool IsWhiteListName(std::wstring_view name);

// A typed name as the white list takes it: without the blanks around it and
// without one leading "www." or "ftp."; false when the rest is no such name.
bool ReadTypedDomain(std::wstring_view typed, std::wstring* domain);

// A downloaded list: a first line holding the header, then the list. Lines
// that are not domain names are dropped. False when there is no header line.
bool ParseDownloadedList(std::wstring_view body, DomainLines& lines);
