/*
 * Checks that outside text, once escaped, can stand in HTML text or inside a quoted attribute
 * without being read as markup.
 */
#include "htmlview/html_escape.h"

#include <gtest/gtest.h>

#include "htmlview/html_document.h"
#include "htmlview/html_element.h"

namespace {

TEST(EscapeHtml, EscapesEverythingThatCouldLeaveTextOrAValue) {
  EXPECT_EQ(EscapeHtml(L"plain.example.com"), L"plain.example.com");
  // The ampersand of an existing "&amp;" is escaped again, so text must be escaped exactly once.
  EXPECT_EQ(EscapeHtml(L"<img src=x onerror='a(\"b\")'>&amp;"),
            L"&lt;img src=x onerror=&#39;a(&quot;b&quot;)&#39;&gt;&amp;amp;");
  EXPECT_EQ(EscapeHtml(L""), L"");
}

TEST(EscapeHtml, ReadsBackAsTheSameTextInTheDocument) {
  const std::wstring hostile = L"a<b>\"c\"&'d'</td></tr><script>x()</script>";
  RefPtr<IHTMLDocument> document = IHTMLDocument::Create();
  document->Load(L"<html><body><div id=t title='" + EscapeHtml(hostile) + L"'>" +
                 EscapeHtml(hostile) + L"</div></body></html>");
  RefPtr<IHTMLElement> div = document->getElementById(L"t");
  ASSERT_TRUE(div);
  EXPECT_EQ(div->get_innerText(), hostile);
  EXPECT_EQ(div->getAttribute(L"title"), hostile);
  // Having no child elements proves that the tags in the text stayed text.
  EXPECT_TRUE(div->get_children().empty());
}

}  // namespace
