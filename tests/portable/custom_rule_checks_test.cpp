/*
 * Checks the helpers that decide what a custom rule may touch: how patterns and masks match names,
 * which paths and names are accepted, and how macros are filled in. Most tests walk a table and
 * print the failing row. MatchWildcard is also held against ReferenceMatch, so both must agree
 * with the same expected results.
 */
#include <gtest/gtest.h>

#include "engine/custom_rule_checks.h"
#include "services/file_mask.h"
#include "services/wildcard.h"
#include "tests/portable/wildcard_reference.h"

namespace {

struct MatchCase {
  const wchar_t* text;
  const wchar_t* pattern;
  bool match;
};

// A run of stars counts as one star, so a** takes ab but not a. An empty pattern accepts both
// empty and other text, while a lone star refuses the empty one.
TEST(MatchWildcardTest, StarsStandForOneOrMoreCharactersCaseSensitively) {
  const MatchCase cases[] = {
      {L"MRU1", L"MRU*", true},   {L"MRUList", L"MRU*", true},
      {L"MRU", L"MRU*", false},   {L"MRU1", L"mru*", false},
      {L"x", L"*", true},         {L"", L"*", false},
      {L"", L"", true},           {L"anything", L"", true},
      {L"abc", L"ab*c", false},   {L"abxc", L"ab*c", true},
      {L"xab", L"*ab", true},     {L"abab", L"*ab", true},
      {L"xabab", L"*ab", true},   {L"ab", L"*ab", false},
      {L"a", L"a**", false},      {L"ab", L"a**", true},
      {L"aXbYc", L"a*b*c", true}, {L"abc", L"a*b*c", false},
      {L"abc", L"abc", true},     {L"abcd", L"abc", false},
      {L"a*b", L"a*b", true},     {L"aaaaaaaaaaaaaaaaaaaaaab", L"*a*a*a*a*a*a*a*ab", true},
  };
  for (const MatchCase& c : cases) {
    EXPECT_EQ(MatchWildcard(c.text, c.pattern), c.match) << c.text << " " << c.pattern;
    EXPECT_EQ(ReferenceMatch(c.text, c.pattern), c.match) << c.text << " " << c.pattern;
  }
}

TEST(MatchWildcardTest, LongNamesAreMatchedQuickly) {
  // The text has no b, so the first pattern can fail only after the search is exhausted; trying
  // each way to share the text among 500 stars would take far too long. In the second pattern each
  // *a needs two characters, so 1000 would do and the stars absorb the rest.
  std::wstring text(16383, L'a');
  std::wstring pattern;
  for (int i = 0; i < 500; ++i) pattern += L"*a";
  EXPECT_FALSE(MatchWildcard(text, pattern + L"b"));
  EXPECT_TRUE(MatchWildcard(text, pattern));
}

TEST(MatchFileMaskTest, LongNamesOnly) {
  const MatchCase cases[] = {
      {L"notes.log", L"*.log", true},   {L"notes.logbook", L"*.log", false},
      {L"a.pld", L"*.pld", true},       {L"a.pld~", L"*.pld", false},
      {L"A.PLD", L"*.pld", true},       {L"noext", L"*.*", true},
      {L"x.y.z", L"*.*", true},         {L"abc", L"a?c", true},
      {L"abbc", L"a?c", false},         {L"abc", L"a*.*", true},
      {L"file.txt", L"FILE.TXT", true}, {L"file.txt", L"file.tx", false},
  };
  for (const MatchCase& c : cases) {
    EXPECT_EQ(MatchFileMask(c.text, c.pattern), c.match) << c.text << " " << c.pattern;
  }
}

struct PathCase {
  const wchar_t* path;
  const wchar_t* resolved;  // null: refused
};

TEST(RulePathTest, OnlyFullPathsAreUsedAfterDotsAreResolved) {
  // Dots are resolved by whole parts: C:\a\.\b\..\c becomes C:\a\c. A step above the drive or
  // share refuses the path instead of stopping at the root. Parts ending in a dot or space are
  // refused too, because Windows normally strips these and would open another name. A colon after
  // the drive would name a stream.
  const PathCase cases[] = {
      {L"C:\\Temp\\a.txt", L"C:\\Temp\\a.txt"},
      {L"c:\\Temp\\", L"c:\\Temp"},
      {L"C:\\", L"C:\\"},
      {L"C:\\a\\.\\b\\..\\c", L"C:\\a\\c"},
      {L"C:\\a\\\\b/c", L"C:\\a\\b\\c"},
      {L"C:\\a\\..\\..", nullptr},
      {L"C:\\..\\Windows", nullptr},
      {L"\\\\server\\share\\x", L"\\\\server\\share\\x"},
      {L"\\\\server\\share", L"\\\\server\\share"},
      {L"\\\\server\\share\\..\\other", nullptr},
      {L"\\\\server", nullptr},
      {L"\\\\.\\C:\\x", nullptr},
      {L"\\\\?\\C:\\x", nullptr},
      {L"\\", nullptr},
      {L"", nullptr},
      {L"a\\b", nullptr},
      {L"..\\b", nullptr},
      {L"C:a", nullptr},
      {L"\\Windows", nullptr},
      {L"C:\\a\\b.txt:stream", nullptr},
      {L"C:\\a\\*.txt", nullptr},
      {L"C:\\a\\?.txt", nullptr},
      {L"C:\\a|C:\\b", nullptr},
      {L"C:\\a\\b.", nullptr},
      {L"C:\\a\\b \\c", nullptr},
      {L"C:\\a\\\x01", nullptr},
      {L"1:\\a", nullptr},
  };
  for (const PathCase& c : cases) {
    std::optional<std::wstring> resolved = ResolveRulePath(c.path);
    if (c.resolved) {
      // A refusal becomes a text that no row expects, so it fails with a readable message instead
      // of an access to an empty optional.
      EXPECT_EQ(resolved.value_or(L"(refused)"), c.resolved) << c.path;
    } else {
      EXPECT_FALSE(resolved) << c.path << " -> " << resolved.value_or(L"");
    }
  }
}

TEST(RulePathTest, RootsAreKnown) {
  EXPECT_TRUE(IsRootPath(L"C:\\"));
  // The share counts as the root of a network path, just as the drive does for a local one.
  EXPECT_TRUE(IsRootPath(L"\\\\server\\share"));
  EXPECT_FALSE(IsRootPath(L"C:\\a"));
  EXPECT_FALSE(IsRootPath(L"\\\\server\\share\\a"));
  EXPECT_TRUE(SamePath(L"C:\\Users\\Me", L"c:\\users\\ME"));
  EXPECT_FALSE(SamePath(L"C:\\Users\\Me", L"C:\\Users\\Mee"));
}

TEST(RuleNameTest, MasksAndExclusionsArePlainNames) {
  struct NameCase {
    const wchar_t* name;
    bool plain;
  };
  // Two dots in a row are refused even inside a name, as in a..b, while a single leading dot is
  // fine.
  const NameCase cases[] = {
      {L"*.log", true}, {L"a.txt", true}, {L"..\\*.*", false}, {L"a\\b", false},
      {L"a/b", false},  {L"C:x", false},  {L"..", false},      {L".", false},
      {L"", false},     {L"a..b", false}, {L"x\ny", false},    {L".hidden", true},
  };
  for (const NameCase& c : cases) EXPECT_EQ(IsPlainName(c.name), c.plain) << c.name;
  EXPECT_TRUE(IsPlainMaskList(L"*.log|*.tmp"));
  EXPECT_TRUE(IsPlainMaskList(L""));
  EXPECT_FALSE(IsPlainMaskList(L"*.log|..\\*.*"));
  // The final bar leaves an empty mask behind it, which is not a plain name, although a wholly
  // empty list is accepted.
  EXPECT_FALSE(IsPlainMaskList(L"*.log|"));
}

TEST(RuleMacroTest, AMacroWithEmptyTextMakesTheRuleUnusable) {
  std::vector<PathMacro> macros = {{L"[PATH_SYS_TEMP]", L"C:\\Temp\\"},
                                   {L"[PATH_SYS_DOWNLOADEDPROGRAMS]", L""},
                                   {L"%AppData%", L"C:\\Users\\Me\\AppData"}};
  EXPECT_EQ(ExpandRuleMacros(L"[PATH_SYS_TEMP]a[PATH_SYS_TEMP]", macros).value_or(L"-"),
            L"C:\\Temp\\aC:\\Temp\\");
  EXPECT_EQ(ExpandRuleMacros(L"%AppData%\\x", macros).value_or(L"-"), L"C:\\Users\\Me\\AppData\\x");
  // Plain replacement would turn this rule into a bare backslash, as the next check shows, so a
  // macro without a folder has to give no value at all.
  EXPECT_FALSE(ExpandRuleMacros(L"[PATH_SYS_DOWNLOADEDPROGRAMS]\\", macros));
  EXPECT_EQ(ReplaceRuleMacros(L"[PATH_SYS_DOWNLOADEDPROGRAMS]\\", macros), L"\\");
  // Macro names are compared with case; a name that is not in the list stays in the text and is no
  // failure.
  EXPECT_EQ(ExpandRuleMacros(L"%appdata%", macros).value_or(L"-"), L"%appdata%");
}

}  // namespace
