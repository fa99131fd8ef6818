/*
 * Checks how lists of domain names are read from text, searched, edited and written back. Text is
 * split into lines, an insert or a removal changes the lines in place and tells by its result
 * whether it did, and formatting joins the lines again. Lookups ignore ASCII case, yet lines
 * already in a list keep their spelling. Two name checks of different strictness, a cleaner for
 * typed names and a parser for downloaded lists complete the path from outside text to list lines.
 */
#include "cleaners/browsers/domain_lines.h"

#include <gtest/gtest.h>

namespace {

using Lines = DomainLines;

// A line ends at a line feed, and one carriage return just before it goes too: "two\r\r\n" gives
// "two\r", and a return inside a line stays. Blank lines, duplicates and a byte order mark are
// kept, so a caller that minds them must deal with them itself.
TEST(AppendDomainLines, SplitsAtLineFeedsAndKeepsALastLineWithoutOne) {
  const struct {
    const wchar_t* text;
    Lines lines;
  } cases[] = {
      {L"", {}},
      {L"a\r\nb\r\n", {L"a", L"b"}},
      {L"a\nb\n", {L"a", L"b"}},
      {L"a\r\nlast", {L"a", L"last"}},
      {L"in\rside\r\n", {L"in\rside"}},
      {L"two\r\r\n", {L"two\r"}},
      {L"\n\r\n", {L"", L""}},
      {L"x\nx\n", {L"x", L"x"}},
      {L"\uFEFFbom.com\n", {L"\uFEFFbom.com"}},
  };
  for (const auto& c : cases) {
    // The list starts with one line so that a version that replaced the content instead of
    // appending would fail.
    Lines lines = {L"kept"};
    AppendDomainLines(c.text, lines);
    Lines expected = {L"kept"};
    expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    EXPECT_EQ(lines, expected) << c.text;
  }
}

TEST(FormatDomainLines, EndsEveryLine) {
  EXPECT_EQ(FormatDomainLines({L"a", L"b", L"c"}, L"\r\n"), L"a\r\nb\r\nc\r\n");
  EXPECT_EQ(FormatDomainLines({}, L"\r\n"), L"");
  // One empty line still gets its ending, which keeps it distinct from an empty list, whose text
  // is empty.
  EXPECT_EQ(FormatDomainLines({L""}, L"\n"), L"\n");
}

TEST(InsertDomainSorted, KeepsOrdinalOrderWithoutDuplicates) {
  Lines lines;
  InsertDomainSorted(lines, L"b.com");
  EXPECT_EQ(lines, (Lines{L"b.com"}));
  InsertDomainSorted(lines, L"a.com");
  InsertDomainSorted(lines, L"c.com");
  // The result is false because b.com is already there in another case; the stored spelling is not
  // replaced.
  EXPECT_FALSE(InsertDomainSorted(lines, L"B.com"));
  EXPECT_FALSE(InsertDomainSorted(lines, L"b.com"));
  EXPECT_EQ(lines, (Lines{L"a.com", L"b.com", L"c.com"}));

  // Duplicates that were in the list before the call are left alone; a refused insert does not
  // tidy up.
  Lines doubled = {L"a", L"a", L"c"};
  EXPECT_FALSE(InsertDomainSorted(doubled, L"a"));
  EXPECT_EQ(doubled, (Lines{L"a", L"a", L"c"}));
  // A line in upper case, as a user may write it, wherever it stands.
  Lines edited = {L"a.com", L"z.com", L"Mail.Example.org"};
  // The match stands after z.com, past the place where the new name would go, so checking just the
  // neighbours of that place would miss it.
  EXPECT_FALSE(InsertDomainSorted(edited, L"mail.example.org"));
  // The new name goes before the first line that sorts after it, here z.com, even though the
  // capital M at the end leaves the list out of ordinal order.
  EXPECT_TRUE(InsertDomainSorted(edited, L"m.com"));
  EXPECT_EQ(edited, (Lines{L"a.com", L"m.com", L"z.com", L"Mail.Example.org"}));
}

// The list holds "a" twice and "A" once, and one call takes out all three. The result is false
// when nothing matched, and the lines then stay as they were.
TEST(RemoveDomain, RemovesEveryLineOfTheNameInAnyCase) {
  Lines lines = {L"a", L"b", L"a", L"A"};
  EXPECT_TRUE(RemoveDomain(lines, L"a"));
  EXPECT_EQ(lines, (Lines{L"b"}));
  EXPECT_FALSE(RemoveDomain(lines, L"missing"));
  EXPECT_EQ(lines, (Lines{L"b"}));
}

TEST(DomainLineSet, MatchesNamesWithoutRegardToCase) {
  const Lines lines = {L"Mail.Example.org", L"b\u00FC.de"};
  DomainLineSet set = MakeDomainLineSet(lines);
  for (const wchar_t* name : {L"mail.example.org", L"MAIL.EXAMPLE.ORG", L"b\u00FC.de"}) {
    EXPECT_EQ(set.count(name), 1u) << name;
  }
  // The whole name has to match: neither a shortened name, nor a parent domain, nor the empty
  // string counts as a member.
  for (const wchar_t* name : {L"mail.example.or", L"example.org", L""}) {
    EXPECT_EQ(set.count(name), 0u) << name;
  }
  EXPECT_TRUE(SameDomainName(L"A-b_9.X", L"a-B_9.x"));
  EXPECT_FALSE(SameDomainName(L"a.com", L"a.co"));
  EXPECT_EQ(LowerCaseDomain(L"Mail.EXAMPLE.org"), L"mail.example.org");
}

TEST(ContainsDomain, FindsLinesInAnyOrder) {
  // No sort order is assumed here, since a binary search could miss names in a list like this one.
  Lines unsorted = {L"zeta.com", L"alpha.com", L"mid.com"};
  for (const wchar_t* domain : {L"zeta.com", L"alpha.com", L"mid.com"}) {
    EXPECT_TRUE(ContainsDomain(unsorted, domain)) << domain;
  }
  EXPECT_TRUE(ContainsDomain(unsorted, L"Alpha.com"));
  EXPECT_FALSE(ContainsDomain(unsorted, L"alpha"));
}

TEST(IsDomainName, AcceptsHostNamesOnly) {
  for (const wchar_t* good : {L"example.com", L"a", L"x-y_z.co.uk", L"123.45", L"A.B"}) {
    EXPECT_TRUE(IsDomainName(good)) << good;
  }
  // A DNS label may have at most 63 characters, so 64 is the shortest length that must be refused.
  const std::wstring long_label(64, L'a');
  for (const std::wstring& bad :
       {std::wstring(L""), std::wstring(L".example.com"), std::wstring(L"example.com."),
        std::wstring(L"a..b"), std::wstring(L"exa mple.com"), std::wstring(L"<b>x</b>"),
        std::wstring(L"example.com/path"), std::wstring(L"host:80"),
        std::wstring(L"b\u00FCcher.de"), std::wstring(L"x\r"), long_label + L".com",
        std::wstring(254, L'a')}) {
    EXPECT_FALSE(IsDomainName(bad)) << bad;
  }
}

// Looser than IsDomainName: it looks at the characters and not at the structure, so ".lead..dots."
// passes here although empty labels fail there. The empty name is refused by both.
TEST(IsWhiteListName, TakesLettersDigitsDashesDotsAndUnderscores) {
  const struct {
    const wchar_t* name;
    bool taken;
  } cases[] = {{L"example.com", true}, {L"A-b_9.x", true},  {L".lead..dots.", true},
               {L"www.", true},        {L"", false},        {L"a b.com", false},
               {L"a/b.com", false},    {L"host:80", false}, {L"<b>x", false},
               {L"a\tb", false},       {L"a%20b", false},   {L"x\r", false}};
  for (const auto& c : cases) EXPECT_EQ(IsWhiteListName(c.name), c.taken) << c.name;
}

TEST(ReadTypedDomain, TrimsBlanksOneDotAndOnePrefix) {
  const struct {
    const wchar_t* typed;
    const wchar_t* domain;  // null: refused
  } cases[] = {{L" \t www.Zeta.com ", L"zeta.com"},
               {L" .Dot.example", L"dot.example"},
               {L"..two.example", L".two.example"},
               {L"ftp.x.org", L"x.org"},
               {L"www.ftp.x.org", L"ftp.x.org"},
               {L"WWW.Example.com", L"example.com"},
               {L"Ftp.x.org", L"x.org"},
               {L"wWw.FTP.x.org", L"ftp.x.org"},
               {L"Mail.Example.org", L"mail.example.org"},
               {L"wwwx.org", L"wwwx.org"},
               {L"www.", nullptr},
               {L"  ftp.  ", nullptr},
               {L"", nullptr},
               {L"a b.com", nullptr},
               {L"www.a/b.com", nullptr}};
  for (const auto& c : cases) {
    // A refused name must leave the output untouched, so the caller's earlier value survives.
    std::wstring domain = L"unchanged";
    EXPECT_EQ(ReadTypedDomain(c.typed, &domain), c.domain != nullptr) << c.typed;
    EXPECT_EQ(domain, c.domain ? c.domain : L"unchanged") << c.typed;
  }
}

// Lines compare as a typed name is stored; the portable rule takes ASCII
// names alone, so an international one keeps its text, in lower case.
TEST(ListLineName, ComparesALineAsTheWindowStoresATypedName) {
  const struct {
    const wchar_t* line;
    const wchar_t* name;
  } cases[] = {{L"keep.example", L"keep.example"},
               {L".dot.example", L"dot.example"},
               {L"space.example ", L"space.example"},
               {L" \tMixed.Example\r", L"mixed.example"},
               {L"..two.example", L".two.example"},
               {L"www.keep.example", L"www.keep.example"},
               {L"B\u00FCcher.example", L"b\u00FCcher.example"},
               {L"Unknown Domain", L"unknown domain"},
               {L"", L""}};
  for (const auto& c : cases) EXPECT_EQ(ListLineName(c.line), c.name) << c.line;
  // Another rule gives the names it knows; what it refuses keeps its text.
  auto rule = [](std::wstring_view name) -> std::optional<std::wstring> {
    // The capital B matters: the rule matches only if it receives the name trimmed and without its
    // dot, but not yet in lower case.
    if (name == L"B\u00FCcher.example") return L"xn--bcher-kva.example";
    return std::nullopt;
  };
  EXPECT_EQ(ListLineNames({L" .B\u00FCcher.example ", L"Other.example"}, rule),
            (Lines{L"xn--bcher-kva.example", L"other.example"}));
}

TEST(ParseDownloadedList, NeedsTheHeaderOnTheFirstLine) {
  Lines lines = {L"old"};
  // The header alone, with no line feed after it, is not accepted as a complete first line. After
  // a refusal the old list has to survive.
  EXPECT_FALSE(ParseDownloadedList(L"[QuentorEraser Black List]", lines));
  EXPECT_FALSE(ParseDownloadedList(L"other\n[QuentorEraser Black List]\na.com\n", lines));
  EXPECT_FALSE(ParseDownloadedList(L"", lines));
  EXPECT_EQ(lines, (Lines{L"old"}));

  EXPECT_TRUE(
      ParseDownloadedList(L"\uFEFF[QuentorEraser Black List]\r\nb.com\r\na.com\r\n", lines));
  EXPECT_EQ(lines, (Lines{L"b.com", L"a.com"}));  // order as it came
  // The header may have other text around it on the first line, and a last line without a line
  // feed still counts. Success replaces the earlier lines instead of adding to them.
  EXPECT_TRUE(ParseDownloadedList(L"# [QuentorEraser Black List] v2\nx.com", lines));
  EXPECT_EQ(lines, (Lines{L"x.com"}));
  // A header with nothing after it is a valid empty list, so it clears the lines and still returns
  // true.
  EXPECT_TRUE(ParseDownloadedList(L"[QuentorEraser Black List]\n", lines));
  EXPECT_TRUE(lines.empty());
}

// Bad lines are dropped one by one without failing the parse, so the good names before and after
// them are kept in order.
TEST(ParseDownloadedList, DropsLinesThatAreNotDomainNames) {
  Lines lines;
  EXPECT_TRUE(ParseDownloadedList(
      L"[QuentorEraser Black List]\nads.example\n\n<script>x</script>\n../../etc\nok.com\n",
      lines));
  EXPECT_EQ(lines, (Lines{L"ads.example", L"ok.com"}));
}

}  // namespace
