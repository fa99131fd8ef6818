/*
 * Drives the HTML parser and serializer through the element interface: markup goes in with
 * put_innerHTML, and the resulting tree is read back as get_innerHTML, as inner text or by walking
 * the children. The parameterized cases pin one exact serialization for each input and context
 * tag. The later tests cover decoded text, a second parse that must change nothing, the depth
 * limit and text set without parsing. Each test works on documents it makes itself, so the order
 * in which they run does not matter.
 */
#include <gtest/gtest.h>

#include <string>

#include "htmlview/html_document.h"
#include "htmlview/html_tree_builder.h"

namespace {

// The inner HTML an element of tag `context` has after `html` was set as its inner HTML.
CString Reparsed(const CString& html, const wchar_t* context = L"div") {
  RefPtr<IHTMLDocument> document = IHTMLDocument::Create();
  // The element is never inserted into the document here, so its tag alone sets the context in
  // which the markup is read.
  RefPtr<IHTMLElement> element = document->createElement(context);
  element->put_innerHTML(html);
  return element->get_innerHTML();
}

// The context matters as much as the markup: row and cell tags are dropped inside a div, a row
// gains a TBODY inside a table, and the same row stays as it is inside a tbody.
struct ShapeCase {
  const wchar_t* context;
  const wchar_t* html;
  const wchar_t* expected;
};

class FragmentShape : public testing::TestWithParam<ShapeCase> {};

TEST_P(FragmentShape, ParsesAsExpected) {
  const ShapeCase& c = GetParam();
  EXPECT_EQ(Reparsed(c.html, c.context), c.expected) << c.html;
}

// Expected strings are in serialized form: lower-case names, quoted attribute values, and an empty
// value where none was given. A reference needs its semicolon, so the "&lt" that ends the href
// stays text and comes out as "&amp;lt". An end tag does not reach out of a table cell: the
// closing div inside the cell is ignored and "x" stays in the cell. A tag still open when the
// input ends gives nothing, whereas an unclosed comment is kept and closed.
INSTANTIATE_TEST_SUITE_P(
    Html, FragmentShape,
    testing::Values(
        // Implied TBODY, TR and cell ends.
        ShapeCase{L"div", L"<table><tr><td>a</td></tr></table>",
                  L"<table><tbody><tr><td>a</td></tr></tbody></table>"},
        ShapeCase{L"div", L"<TABLE id=t><TR><TD>1<TD>2<TR><TH>3</TABLE>after",
                  L"<table id=\"t\"><tbody><tr><td>1</td><td>2</td></tr><tr><th>3</th></tr>"
                  L"</tbody></table>after"},
        ShapeCase{L"div", L"<table><thead><tr><td>h<tbody><tr><td>b</table>",
                  L"<table><thead><tr><td>h</td></tr></thead><tbody><tr><td>b</td></tr></tbody>"
                  L"</table>"},
        ShapeCase{L"div", L"<table><td><div>x<td>y</table>",
                  L"<table><tbody><tr><td><div>x</div></td><td>y</td></tr></tbody></table>"},
        ShapeCase{L"div", L"<table><tr><td><table><tr><td>in</table>out</td></tr></table>",
                  L"<table><tbody><tr><td><table><tbody><tr><td>in</td></tr></tbody></table>out"
                  L"</td></tr></tbody></table>"},
        ShapeCase{L"table", L"<tr><td>1</td></tr>", L"<tbody><tr><td>1</td></tr></tbody>"},
        ShapeCase{L"tbody", L"<tr><td>1<tr><td>2", L"<tr><td>1</td></tr><tr><td>2</td></tr>"},
        ShapeCase{L"tr", L"<td>1<td>2", L"<td>1</td><td>2</td>"},
        ShapeCase{L"td", L"<td>x</td>y", L"xy"},
        ShapeCase{L"div", L"<tr><td>no table</td></tr>", L"no table"},
        ShapeCase{L"div", L"<div><table><tr><td></div>x</td></tr></table></div>",
                  L"<div><table><tbody><tr><td>x</td></tr></tbody></table></div>"},
        // Void elements, unquoted and valueless attributes, case.
        ShapeCase{L"div", L"<BR><img src=a.png ALT = 'x y'>t<input type=checkbox checked></input>",
                  L"<br><img src=\"a.png\" alt=\"x y\">t<input type=\"checkbox\" checked=\"\">"},
        ShapeCase{L"div", L"<td/><span a=1 a=2 b/c=3 d=>x</span>",
                  L"<span a=\"1\" b=\"\" c=\"3\" d=\"\">x</span>"},
        ShapeCase{L"div", L"<a href=x?a=1&amp;b=2&lt title=\"&quot;&#39;\">k</a>",
                  L"<a href=\"x?a=1&amp;b=2&amp;lt\" title=\"&quot;'\">k</a>"},
        // Implied ends of P, LI, DD, OPTION and headings.
        ShapeCase{L"div", L"<p>one<p>two<div>three</div><p>four</p>",
                  L"<p>one</p><p>two</p><div>three</div><p>four</p>"},
        ShapeCase{L"div", L"<ul><li>a<li>b<ul><li>c</ul><li>d</ul>",
                  L"<ul><li>a</li><li>b<ul><li>c</li></ul></li><li>d</li></ul>"},
        ShapeCase{L"div", L"<dl><dt>a<dd>b<dt>c</dl>", L"<dl><dt>a</dt><dd>b</dd><dt>c</dt></dl>"},
        ShapeCase{L"div", L"<select><option value=1>a<option>b</select>",
                  L"<select><option value=\"1\">a</option><option>b</option></select>"},
        ShapeCase{L"div", L"<h1>a<h2>b</h2>", L"<h1>a</h1><h2>b</h2>"},
        ShapeCase{L"div", L"<p><b>x<div>y</div>", L"<p><b>x</b></p><div>y</div>"},
        // Stray end tags, unclosed elements, inline ends that would cross a block.
        ShapeCase{L"div", L"a</span></div></p></table>b", L"ab"},
        ShapeCase{L"div", L"<div><span>x", L"<div><span>x</span></div>"},
        ShapeCase{L"div", L"<span><div>x</span>y</div>z", L"<span><div>xy</div>z</span>"},
        // Comments, doctypes and bogus markup.
        ShapeCase{L"div", L"a<!-- c -- d -->b<!doctype html><?xml x?></ x>< b",
                  L"a<!-- c -- d -->b<!--?xml x?--><!-- x-->&lt; b"},
        ShapeCase{L"div", L"x<!-- never closed", L"x<!-- never closed-->"},
        ShapeCase{L"div", L"<b title=\"open", L""},
        // Raw text.
        ShapeCase{L"div", L"<script>if (a < b && c) s = '</div>';</script>",
                  L"<script>if (a < b && c) s = '</div>';</script>"},
        ShapeCase{L"div", L"<style>p > b { }</STYLE >x", L"<style>p > b { }</style>x"},
        ShapeCase{L"div", L"<title>a &amp; <b></title>", L"<title>a &amp; &lt;b&gt;</title>"},
        ShapeCase{L"div", L"<textarea><p>&lt;</textarea>", L"<textarea>&lt;p&gt;&lt;</textarea>"},
        ShapeCase{L"script", L"a</script><b>", L"a</script><b>"},
        ShapeCase{L"title", L"a</title><b>&amp;", L"a&lt;/title&gt;&lt;b&gt;&amp;"},
        ShapeCase{L"html", L"<head><body x=1>b", L"b"}));

// Reads the result as inner text, because inner HTML would escape the ampersands and angle
// brackets again and hide what was decoded.
TEST(HtmlParser, DecodesReferences) {
  RefPtr<IHTMLDocument> document = IHTMLDocument::Create();
  RefPtr<IHTMLElement> div = document->createElement(L"div");
  div->put_innerHTML(
      L"a &amp; b &lt;&gt; &copy;&nbsp;&#65;&#x42;&#X43;&euro;&check; &unknown; &amp &#; "
      L"&#0;&#xD800;&#99999999;&#x1F600;");
  // An unknown name, a reference without its semicolon and a numeric one without digits all stay
  // as written.
  std::wstring expected = L"a & b <> \u00A9\u00A0ABC\u20AC\u2713 &unknown; &amp &#; ";
  // One replacement character for each number that is no character: zero, the surrogate D800 and a
  // value above 10FFFF.
  expected += L"\uFFFD\uFFFD\uFFFD";
  // With a two-byte wchar_t the character takes a surrogate pair: 1F600 less 10000 is F600, whose
  // upper ten bits 3D give D83D and whose lower ten bits 200 give DE00.
  if constexpr (sizeof(wchar_t) == 2) {
    expected += L"\xD83D\xDE00";
  } else {
    expected += static_cast<wchar_t>(0x1F600);
  }
  EXPECT_EQ(div->get_innerText().str(), expected);
}

// The first pass may change the text, as it adds implied tags and quotes. Its output must then be
// a fixed point, or markup that is read and set again would drift with each round.
TEST(HtmlParser, SerializedFragmentsParseToThemselves) {
  const wchar_t* inputs[] = {
      L"<table id=a><tr><td>1<td>2</table><p>x<p>y",
      L"<div a=\"&quot;&amp;&lt;\u00A0\">t &lt; &amp; \u00A0</div><!--c-->",
      L"<script>var s = '</scrip' + 't>';</script><style>a{}</style>",
      L"<ul><li>a<li><ol><li>b</ol></ul><select><option>1<option>2</select>",
      L"<x a<b c\"d=1>t</x a<b><a/b>",
      L"<p><table><tr><td><p>in</table>",
      L"<!----><!---><!-- a --->x<!a--b>",
  };
  for (const wchar_t* input : inputs) {
    CString once = Reparsed(input);
    EXPECT_EQ(Reparsed(once), once) << input;
  }
}

// The input nests 20000 elements. Levels beyond the limit are given up, but the text inside them
// has to survive.
TEST(HtmlParser, DepthIsBoundedAndTextKept) {
  std::wstring deep;
  for (int i = 0; i < 10000; ++i) deep += L"<div><span>";
  deep += L"bottom";
  RefPtr<IHTMLDocument> document = IHTMLDocument::Create();
  RefPtr<IHTMLElement> top = document->createElement(L"div");
  top->put_innerHTML(deep);
  EXPECT_EQ(top->get_innerText(), L"bottom");
  size_t depth = 0;
  // Follows first children down from the top element and counts the steps, so the top itself is
  // not counted. That is why the expected depth is one less than the limit.
  for (RefPtr<IHTMLElement> e = top; !e->get_children().empty(); e = e->get_children().front()) {
    ++depth;
  }
  EXPECT_EQ(depth, kMaxParseDepth - 1);
  // Reparsed also starts from a fresh div, so a tree that just fits the limit must fit it again.
  EXPECT_EQ(Reparsed(top->get_innerHTML()), top->get_innerHTML());
}

TEST(HtmlParser, InnerTextIsNeverParsed) {
  RefPtr<IHTMLDocument> document = IHTMLDocument::Create();
  RefPtr<IHTMLElement> cell = document->createElement(L"td");
  cell->put_innerText(L"<b>a&amp;\"</b>");
  EXPECT_TRUE(cell->get_children().empty());
  // The ampersand already in the text is escaped once more, which shows that "&amp;" was taken
  // literally. A quote needs no escape outside an attribute.
  EXPECT_EQ(cell->get_innerHTML(), L"&lt;b&gt;a&amp;amp;\"&lt;/b&gt;");
  EXPECT_EQ(Reparsed(cell->get_innerHTML()), cell->get_innerHTML());

  RefPtr<IHTMLElement> script = document->createElement(L"script");
  script->put_innerText(L"x = '</script><img src=y>'");
  // Script text has no character references, so the end tag inside the string is broken up with a
  // backslash instead. In a JavaScript string an escaped slash is still a slash, so the value is
  // unchanged.
  EXPECT_EQ(SerializeOuterHtml(*script, false), L"<script>x = '<\\/script><img src=y>'</script>");
  // Its own content is given as it is: it goes back into a script.
  EXPECT_EQ(script->get_innerHTML(), L"x = '</script><img src=y>'");
}

}  // namespace
