/*
 * Checks the functions that read and rewrite Netscape's text files: history, cookies, preferences,
 * saved sign-ons and form data. The counting functions share one shape, adding to a domain map, so
 * Count runs each on a fresh map and CountsOf reduces the result to name and number.
 * RewriteCookieText chooses lines by the same kind of key that GetCookieLineKey gives, so counting
 * and removal agree on which lines belong to a domain.
 */
#include "cleaners/browsers/netscape_text.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace std::string_literals;
using Counts = std::map<std::wstring, int>;

Counts CountsOf(const CDomainMap& domains) {
  Counts counts;
  for (const auto& [key, domain] : domains) {
    // Each entry stores its name a second time, and it must agree with the key it is filed under.
    EXPECT_EQ(domain.name, key);
    counts[key] = domain.count;
  }
  return counts;
}

template <typename Counter>
Counts Count(Counter counter, std::string_view text) {
  CDomainMap domains;
  counter(text, domains);
  return CountsOf(domains);
}

TEST(NetscapeText, HistoryHosts) {
  // The longest host that keeps its name; with one more character the visit is counted under the
  // empty name.
  const std::string host259(259, 'h');
  // A host runs from the "://" to the next slash or the end of the text, and a line break does not
  // stop it. So "a.com", a line break and "ftp:" form one name, while the ftp address is still
  // found on its own. Port and user stay in the name, and the scheme must be in lower case.
  const struct {
    std::string text;
    Counts counts;
  } cases[] = {
      {"http://a.com/1 https://a.com/2 ftp://b.com/3", {{L"a.com", 2}, {L"b.com", 1}}},
      {"https://s.com/", {{L"s.com", 1}}},
      {"http://www.a.com:8080/p http://user@a.com/", {{L"www.a.com:8080", 1}, {L"user@a.com", 1}}},
      {"x http://end.com", {{L"end.com", 1}}},
      {"http://a.com\nftp://b.com", {{L"a.com\nftp:", 1}, {L"b.com", 1}}},
      {"HTTP://a.com/ http:/a.com/ http//a.com", {}},
      {"http:///x", {{L"", 1}}},
      {"http://\xC3\xA9.com/", {{L"\u00e9.com", 1}}},
      {"http://" + host259 + "/", {{std::wstring(259, L'h'), 1}}},
      {"http://" + host259 + "h/", {{L"", 1}}},
      {"http://" + host259 + "h", {{L"", 1}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Count(CountHistoryHosts, c.text), c.counts) << c.text;
}

TEST(NetscapeText, CookieLineKeys) {
  const struct {
    std::string line;
    std::optional<std::wstring> key;
  } cases[] = {
      {".x.com\tTRUE\t/", L"x.com"},
      {"www.x.com\tFALSE", L"x.com"},
      {"x.com\t", L"x.com"},
      {"ftp.x.com\t", L"x.com"},
      {".www.x.com\t", L"www.x.com"},
      {"www.ftp.x.com\t", L"ftp.x.com"},
      {"wwwx.com\t", L"wwwx.com"},
      {"\tvalue", L""},
      {".\t", L""},
      {"www.\t", L""},
      {"X.COM\tv", L"X.COM"},
      {"\xC3\xA9.com\t", L"\u00e9.com"},
      {"# comment\tx", std::nullopt},
      {"\r\tx", std::nullopt},
      {"", std::nullopt},
      {"no tab here", std::nullopt},
      {" x.com\t", L" x.com"},
  };
  for (const auto& c : cases) EXPECT_EQ(GetCookieLineKey(c.line), c.key) << c.line;
}

TEST(NetscapeText, CookieCountsTakeTheLineKeys) {
  EXPECT_EQ(
      Count(CountCookieLines, "# c\n.x.com\ta\r\nwww.x.com\tb\nx.com\tc\nno tab\n\nftp.x.com\td"),
      (Counts{{L"x.com", 4}}));
  // A carriage return alone ends a line too, and the empty line between two of them counts for
  // nothing.
  EXPECT_EQ(Count(CountCookieLines, "a.com\tx\rb.com\ty\r\rc.com\tz"),
            (Counts{{L"a.com", 1}, {L"b.com", 1}, {L"c.com", 1}}));
}

TEST(NetscapeText, CookieRewrite) {
  auto keep = [](const std::wstring& key) { return key != L"drop.com"; };
  // Every line end, be it LF, CR or CRLF, is written as CRLF, and a last line without one gets
  // none. In the fifth case the text splits into two empty lines, the dropped line and one more
  // empty line, which leaves three CRLFs. Lines without a key are kept.
  const struct {
    std::string in;
    std::string out;
    size_t dropped;
  } cases[] = {
      {"# c\n\nx\tkeep\ndrop.com\tv\n", "# c\r\n\r\nx\tkeep\r\n", 1},
      {"no tab\r\n.drop.com\tv\r\nwww.drop.com\tw\r\n", "no tab\r\n", 2},
      {"a\0b\ndrop.com\t\0\nc\0\td\n"s, "a\0b\r\nc\0\td\r\n"s, 1},
      {"a\rb\ndrop.com\tv\r\nz\r", "a\r\nb\r\nz\r\n", 1},
      {"\r\r\ndrop.com\tv\r\r\n", "\r\n\r\n\r\n", 1},
      {"keep.com\tv\rdrop.com\tv\rx\ty", "keep.com\tv\r\nx\ty", 1},
      {"x\ty", "x\ty", 0},
      {"drop.com\tv", "", 1},
      {"a\nb\r\n\n", "a\r\nb\r\n\r\n", 0},
      {"#drop.com\tv\n\rdrop.com\tv\n", "#drop.com\tv\r\n\r\n", 1},
      {"", "", 0},
      {std::string(100000, 'L') + "\n", std::string(100000, 'L') + "\r\n", 0},
  };
  for (const auto& c : cases) {
    CookieRewrite rewrite = RewriteCookieText(c.in, keep);
    EXPECT_EQ(rewrite.kept, c.out) << c.in;
    EXPECT_EQ(rewrite.dropped, std::vector<std::wstring>(c.dropped, L"drop.com")) << c.in;
  }
}

TEST(NetscapeText, PreferenceLines) {
  const std::string name = "signon.SignonFileName";
  const std::string long_value(150, 'v');
  // The first line that names the preference decides, even if its value cannot be read and a later
  // line is well formed. Lines starting with "#" or a carriage return are passed over, but those
  // starting with "//" are not. An unclosed value runs to the end of the text, and backslashes
  // come back as written.
  const struct {
    std::string text;
    std::optional<std::string> value;
  } cases[] = {
      {"user_pref(\"signon.SignonFileName\", \"12345.s\");\n", "12345.s"},
      {"// user_pref(\"signon.SignonFileName\", \"old.s\");\n"
       "user_pref(\"signon.SignonFileName\", \"new.s\");\n",
       "old.s"},
      {"# user_pref(\"signon.SignonFileName\", \"old.s\");\n"
       "\ruser_pref(\"signon.SignonFileName\", \"cr.s\");\n"
       "user_pref(\"signon.SignonFileName\", \"new.s\");\n",
       "new.s"},
      {"user_pref(\"signon.SignonFileName\" \"x.s\");\nuser_pref(\"signon.SignonFileName\", "
       "\"y.s\");",
       std::nullopt},
      {"user_pref(\"signon.SignonFileName\", 5);\n", std::nullopt},
      {"user_pref(\"signon.SignonFileName\", \"open\n", "open\n"},
      {"user_pref(\"signon.SignonFileName\", \"open", "open"},
      {"user_pref(\"signon.signonfilename\", \"case.s\");\n", std::nullopt},
      {"user_pref(\"wallet.SchemaValueFileName\", \"w.w\");\n", std::nullopt},
      {"user_pref(\"signon.SignonFileName\", \"" + long_value + "\");", long_value},
      {"user_pref(\"signon.SignonFileName\", \"..\\\\x.s\");", "..\\\\x.s"},
      {"user_pref(\"signon.SignonFileName\", \"\");", ""},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(FindPrefValue(c.text, name), c.value) << c.text;
}

TEST(NetscapeText, ProfileFileNames) {
  // A name has 1 to 99 characters, is neither "." nor "..", and holds no slash, backslash, colon,
  // tab or line break. Dots at the start of a longer name are allowed.
  const struct {
    std::string value;
    bool names_file;
  } cases[] = {
      {"12345.s", true},
      {"..a", true},
      {std::string(99, 'n'), true},
      {std::string(100, 'n'), false},
      {"", false},
      {".", false},
      {"..", false},
      {"..\\x.s", false},
      {"a/b", false},
      {"c:x", false},
      {"x.s\n", false},
      {"tab\t", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsProfileFileName(c.value), c.names_file) << c.value;
}

TEST(NetscapeText, SignonSites) {
  const struct {
    std::string text;
    Counts counts;
  } cases[] = {
      {"http://www.h.com\nhttp://h.com:80\nx http://h.com:80\n", {{L"h.com", 1}, {L"h.com:80", 2}}},
      {"http://h.com/path realm\n", {{L"h.com/path realm", 1}}},
      {"http://www.", {{L"", 1}}},
      {"http://wwwhttp://a", {{L"wwwhttp://a", 1}, {L"a", 1}}},
      {"https://h.com\n", {}},
      {"http://" + std::string(1023, 'k'), {{std::wstring(1023, L'k'), 1}}},
      {"http://" + std::string(1024, 'k') + "\n", {{L"", 1}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Count(CountSignonSites, c.text), c.counts) << c.text;
}

TEST(NetscapeText, FormDataSites) {
  const struct {
    std::string text;
    Counts counts;
  } cases[] = {
      {"x\nwww.h.com/path\n", {{L"h.com", 1}}},
      {"www.h.com/path\n", {}},
      {"x\nwww.h.com\nend", {{L"h.com", 1}}},
      {"x\nwww.h.com", {{L"h.com", 1}}},
      {"\nwww.a.com/1\nwww.a.com/2\n\nwww.b.com/", {{L"a.com", 2}, {L"b.com", 1}}},
      {"\nwww.a.com\nmore/x", {{L"a.com\nmore", 1}}},
      {"\nWWW.a.com/\n", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Count(CountFormDataSites, c.text), c.counts) << c.text;
}

}  // namespace
