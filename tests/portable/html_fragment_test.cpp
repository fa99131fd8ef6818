/*
 * Checks the helpers that build page fragments: one fills named placeholders in a template, the
 * others make outside text fit to be put in it.
 */
#include "htmlview/html_fragment.h"

#include <gtest/gtest.h>

#include "htmlview/html_document.h"
#include "htmlview/html_element.h"
#include "htmlview/html_escape.h"

namespace {

// Inserted values are not searched again. "#step#" has a value of its own, 3, yet it stays as it
// is when it arrives inside the plugin name. Unknown names and lone # signs are kept.
TEST(FillPlaceholders, ReplacesEveryOccurrenceInOnePass) {
  struct Case {
    const wchar_t* text;
    const wchar_t* filled;
  } cases[] = {
      {L"<tr id=\"#pluginid#\">#pluginname# (#pluginid#)</tr>",
       L"<tr id=\"IECookies\">Cookies #step# (IECookies)</tr>"},
      {L"#unknown# stays, # alone stays, ##", L"#unknown# stays, # alone stays, ##"},
      {L"", L""},
      {L"#pluginid##pluginname#", L"IECookiesCookies #step#"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FillPlaceholders(c.text, {{L"#pluginid#", L"IECookies"},
                                        {L"#pluginname#", L"Cookies #step#"},
                                        {L"#step#", L"3"}}),
              c.filled)
        << c.text;
  }
}

TEST(EscapeHtml, MakesOutsideTextInert) {
  EXPECT_EQ(EscapeHtml(L"<img src=x onerror=\"a('b')\"> & co"),
            L"&lt;img src=x onerror=&quot;a(&#39;b&#39;)&quot;&gt; &amp; co");
  EXPECT_EQ(EscapeHtml(L"plain"), L"plain");
}

// The break hint follows the dot and is added as real markup, while the name itself is escaped. It
// adds no characters, so the text reads back as "a.b.c".
TEST(EscapeNameHtml, LetsANameBreakAfterItsDotsAndKeepsItInert) {
  EXPECT_EQ(EscapeNameHtml(L"often.run.x-y.example"), L"often.<wbr>run.<wbr>x-y.<wbr>example");
  EXPECT_EQ(EscapeNameHtml(L"<b>.&"), L"&lt;b&gt;.<wbr>&amp;");
  RefPtr<IHTMLDocument> document = IHTMLDocument::Create();
  document->Load(CString(L"<p id=name>") + EscapeNameHtml(L"a.b.c") + L"</p>");
  EXPECT_EQ(document->getElementById(L"name")->get_innerText(), L"a.b.c");
}

}  // namespace
