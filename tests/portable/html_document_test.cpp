/*
 * Checks the in-memory HTML document: parsing, lookup by id, edits to the tree, live form state
 * and the notices sent when something shown has to be drawn again. Elements are reference counted
 * and can outlive both their place in the tree and their document. Each element has a numeric node
 * id, which the serialized page carries and which leads events from the page back to the element.
 * A change listener hears of edits to attached elements, while detached ones change silently.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "htmlview/html_document.h"
#include "htmlview/html_node_table.h"

namespace {

// The listener, where a test needs one, is set after this returns, so the first load is not
// reported to it.
RefPtr<IHTMLDocument> LoadedDocument(const wchar_t* html) {
  RefPtr<IHTMLDocument> document = IHTMLDocument::Create();
  document->Load(html);
  return document;
}

TEST(HtmlDocument, LoadsHeadBodyAndTitle) {
  RefPtr<IHTMLDocument> document = LoadedDocument(
      L"<!DOCTYPE html>\n<html lang=en><head><meta charset=utf-8>\n<title>\n Quentor \n"
      L" Erase </title><style>b{}</style></head>\n<body id=DlgBody width=600 height=400>"
      L"<div id=a>x</div></body></html>\n");
  // The title is trimmed, and the line break and blanks inside it shrink to one blank.
  EXPECT_EQ(document->get_title(), L"Quentor Erase");
  RefPtr<IHTMLElement> body = document->get_body();
  ASSERT_TRUE(body);
  EXPECT_EQ(body->get_tagName(), L"BODY");
  EXPECT_EQ(body->getAttribute(L"WIDTH"), L"600");
  EXPECT_EQ(body->get_parentElement()->get_tagName(), L"HTML");
  EXPECT_EQ(body->get_parentElement()->getAttribute(L"lang"), L"en");
  // The HTML element is the top of the element chain; the document itself does not count as a
  // parent element.
  EXPECT_EQ(body->get_parentElement()->get_parentElement(), nullptr);
  // The line feed after the closing html tag ends up in the body, as the HTML parsing rules
  // demand.
  EXPECT_EQ(body->get_innerHTML(), L"<div id=\"a\">x</div>\n");
  EXPECT_EQ(document->getElementById(L"DlgBody"), body);
}

// The parser supplies the missing head and body, drops the blanks before the first text and closes
// the open paragraph. A document that was never loaded still has an empty body, so get_body can be
// used at once.
TEST(HtmlDocument, PageWithoutHeadOrBodyTags) {
  RefPtr<IHTMLDocument> document = LoadedDocument(L"<title>T</title>  text<p>more");
  EXPECT_EQ(document->get_title(), L"T");
  EXPECT_EQ(document->get_body()->get_innerHTML(), L"text<p>more</p>");
  EXPECT_EQ(IHTMLDocument::Create()->get_body()->get_innerHTML(), L"");
}

// The first match in document order wins, even when it is nested deeper than a later one. The
// search respects case, takes no partial ids, and an empty id finds nothing.
TEST(HtmlDocument, ElementByIdIsFirstInDocumentOrderAndExact) {
  RefPtr<IHTMLDocument> document = LoadedDocument(
      L"<div><span id=control cid=first></span></div><b id=control cid=second></b>"
      L"<i id=Control></i>");
  EXPECT_EQ(document->getElementById(L"control")->getAttribute(L"cid"), L"first");
  EXPECT_EQ(document->getElementById(L"Control")->get_tagName(), L"I");
  EXPECT_EQ(document->getElementById(L"contro"), nullptr);
  EXPECT_EQ(document->getElementById(L""), nullptr);
}

TEST(HtmlDocument, InnerHtmlSetIsSeenAtOnce) {
  RefPtr<IHTMLDocument> document = LoadedDocument(L"<div id=area><p id=old>o</p></div>");
  RefPtr<IHTMLElement> area = document->getElementById(L"area");
  area->put_innerHTML(L"<table id=t><tr><td id=cell>1</table>");
  EXPECT_EQ(document->getElementById(L"old"), nullptr);
  RefPtr<IHTMLElement> cell = document->getElementById(L"cell");
  ASSERT_TRUE(cell);
  // The parser adds the TBODY that the markup leaves out, so code that climbs from a cell to its
  // table has one more level to pass.
  EXPECT_EQ(cell->get_parentElement()->get_parentElement()->get_tagName(), L"TBODY");
  EXPECT_EQ(area->get_innerHTML(),
            L"<table id=\"t\"><tbody><tr><td id=\"cell\">1</td></tr></tbody></table>");
}

// Replacing the content of the parent detaches the paragraph, but the reference held here keeps it
// and its subtree alive. It can still be read, while lookups through the document no longer find
// it.
TEST(HtmlDocument, RemovedElementStaysReadable) {
  RefPtr<IHTMLDocument> document =
      LoadedDocument(L"<div id=area><p id=p cid=x>old <b>text</b></p></div>");
  RefPtr<IHTMLElement> paragraph = document->getElementById(L"p");
  uint64_t node_id = paragraph->GetNodeId();
  EXPECT_EQ(document->FindByNodeId(node_id), paragraph);
  document->getElementById(L"area")->put_innerHTML(L"new");

  EXPECT_EQ(paragraph->get_parentElement(), nullptr);
  EXPECT_EQ(paragraph->getAttribute(L"cid"), L"x");
  EXPECT_EQ(paragraph->get_innerText(), L"old text");
  EXPECT_EQ(paragraph->get_children().front()->get_parentElement(), paragraph);
  EXPECT_EQ(document->FindByNodeId(node_id), nullptr);
  EXPECT_EQ(paragraph->GetDocument(), document.Get());

  // This drops the document while the element lives on. The element then reports no document
  // instead of a dangling pointer, and it can still parse new content.
  document = nullptr;
  EXPECT_EQ(paragraph->GetDocument(), nullptr);
  paragraph->put_innerHTML(L"<i>still</i> works");
  EXPECT_EQ(SerializeOuterHtml(*paragraph, false), L"<p id=\"p\" cid=\"x\"><i>still</i> works</p>");
}

TEST(HtmlDocument, CreateAndInsertElements) {
  RefPtr<IHTMLDocument> document = LoadedDocument(L"<div id=area><span id=s>s</span></div>");
  RefPtr<IHTMLElement> area = document->getElementById(L"area");
  RefPtr<IHTMLElement> span = document->getElementById(L"s");
  RefPtr<IHTMLElement> block = document->createElement(L"DIV");
  ASSERT_TRUE(block);
  EXPECT_EQ(block->get_tagName(), L"DIV");
  EXPECT_EQ(block->get_parentElement(), nullptr);
  block->put_innerHTML(L"<b id=new>n</b>");
  // The new subtree is not part of the page yet, so its ids cannot be found until it is inserted.
  EXPECT_EQ(document->getElementById(L"new"), nullptr);

  // Inside area the children go from span to span, block, then to span, hr, block. Moving the span
  // to the start of block leaves hr, block, with the span ahead of the b element. Position names
  // ignore case.
  EXPECT_TRUE(area->insertAdjacentElement(L"beforeEnd", block.Get()));
  EXPECT_EQ(document->getElementById(L"new")->get_parentElement(), block);
  EXPECT_TRUE(span->insertAdjacentElement(L"afterEnd", document->createElement(L"hr").Get()));
  EXPECT_TRUE(block->insertAdjacentElement(L"AFTERBEGIN", span.Get()));  // moves it
  EXPECT_TRUE(area->insertAdjacentElement(L"beforeBegin", document->createElement(L"i").Get()));
  EXPECT_EQ(document->get_body()->get_innerHTML(),
            L"<i></i><div id=\"area\"><hr><div><span id=\"s\">s</span><b id=\"new\">n</b></div>"
            L"</div>");

  RefPtr<IHTMLDocument> other = IHTMLDocument::Create();
  // Area is an ancestor of block, so this insert would make a loop in the tree. The refusals that
  // follow cover an element put into itself, one from another document, an unknown position, a
  // target without a parent, and an img, which can hold no children.
  EXPECT_FALSE(block->insertAdjacentElement(L"beforeEnd", area.Get()));  // into itself
  EXPECT_FALSE(block->insertAdjacentElement(L"beforeEnd", block.Get()));
  EXPECT_FALSE(area->insertAdjacentElement(L"beforeEnd", other->createElement(L"b").Get()));
  EXPECT_FALSE(area->insertAdjacentElement(L"inside", span.Get()));
  EXPECT_FALSE(document->createElement(L"p")->insertAdjacentElement(L"afterEnd", span.Get()));
  EXPECT_FALSE(document->createElement(L"img")->insertAdjacentElement(L"beforeEnd", span.Get()));
  // createElement takes a bare tag name, not markup, and gives null for anything that cannot be
  // one.
  EXPECT_EQ(document->createElement(L"<script>"), nullptr);
  EXPECT_EQ(document->createElement(L"1a"), nullptr);
}

TEST(HtmlDocument, AttributesIgnoreCaseAndEscape) {
  RefPtr<IHTMLDocument> document = LoadedDocument(L"<div id=d CID=Go></div>");
  RefPtr<IHTMLElement> div = document->getElementById(L"d");
  EXPECT_TRUE(div->hasAttribute(L"cid"));
  EXPECT_EQ(div->getAttribute(L"Cid"), L"Go");
  EXPECT_FALSE(div->hasAttribute(L"sord"));
  EXPECT_EQ(div->getAttribute(L"sord"), L"");

  div->setAttribute(L"SORD", L"DESC");
  // The value is stored raw and escaped only when written out, so quotes and angle brackets in it
  // cannot end the attribute or open a tag.
  div->setAttribute(L"title", L"\"><script>&");
  div->setAttribute(L"x onclick", L"bad");  // not a name: ignored
  div->removeAttribute(L"cId");
  // Names are written in lower case while values keep theirs: SORD becomes sord but DESC stays.
  // The removed cid is gone although it was named in another case.
  EXPECT_EQ(SerializeOuterHtml(*div, false),
            L"<div id=\"d\" sord=\"DESC\" title=\"&quot;&gt;&lt;script&gt;&amp;\"></div>");
}

// For a checkbox, "checked" reads as "true" or "false" and not as the attribute's text. On another
// element, such as the span, it is an ordinary attribute.
TEST(HtmlDocument, FormControlsGiveLiveState) {
  RefPtr<IHTMLDocument> document = LoadedDocument(
      L"<input id=on type=checkbox checked><input id=off type=checkbox>"
      L"<input id=text type=text value=old><span id=span checked=checked></span>");
  RefPtr<IHTMLElement> on = document->getElementById(L"on");
  RefPtr<IHTMLElement> off = document->getElementById(L"off");
  RefPtr<IHTMLElement> text = document->getElementById(L"text");
  EXPECT_EQ(on->getAttribute(L"checked"), L"true");
  EXPECT_EQ(off->getAttribute(L"CHECKED"), L"false");
  EXPECT_EQ(document->getElementById(L"span")->getAttribute(L"checked"), L"checked");

  // An empty optional leaves that part of the state alone, so a checkbox can be updated without
  // touching its value and the other way round.
  document->SetFormState(on->GetNodeId(), false, std::nullopt);
  document->SetFormState(off->GetNodeId(), true, std::nullopt);
  document->SetFormState(text->GetNodeId(), std::nullopt, CString(L"www.example.com"));
  EXPECT_EQ(on->getAttribute(L"checked"), L"false");
  EXPECT_EQ(off->getAttribute(L"checked"), L"true");
  EXPECT_EQ(text->getAttribute(L"value"), L"www.example.com");
  // A page shown again shows the live state.
  EXPECT_EQ(SerializeOuterHtml(*off, false), L"<input id=\"off\" type=\"checkbox\" checked=\"\">");

  // Unlike plain HTML, where the mere presence of the attribute checks a box, the text "false"
  // unchecks it here. Other text is not needed to check it: an empty value does.
  off->setAttribute(L"checked", L"false");
  EXPECT_EQ(off->getAttribute(L"checked"), L"false");
  off->setAttribute(L"checked", L"");
  EXPECT_EQ(off->getAttribute(L"checked"), L"true");
  text->setAttribute(L"value", L"typed");
  EXPECT_EQ(text->getAttribute(L"value"), L"typed");
}

TEST(HtmlDocument, NodeIdsNameElementsInSerializedHtml) {
  // The page brings a node attribute of its own, which must give way to the real id; otherwise
  // markup could pose as another element.
  RefPtr<IHTMLDocument> document =
      LoadedDocument(L"<div id=a data-qe-node=1><span id=b>x</span></div>");
  RefPtr<IHTMLElement> a = document->getElementById(L"a");
  RefPtr<IHTMLElement> b = document->getElementById(L"b");
  EXPECT_NE(a->GetNodeId(), b->GetNodeId());
  std::wstring expected = L"<div id=\"a\" data-qe-node=\"" + std::to_wstring(a->GetNodeId()) +
                          L"\"><span id=\"b\" data-qe-node=\"" + std::to_wstring(b->GetNodeId()) +
                          L"\">x</span></div>";
  EXPECT_EQ(std::wstring_view(SerializeOuterHtml(*a, true)), expected);
  EXPECT_EQ(document->FindByNodeId(b->GetNodeId()), b);
  // Zero belongs to no element, so it can stand for "no node".
  EXPECT_EQ(document->FindByNodeId(0), nullptr);
}

// A click sent from a page that has just been replaced names a node of the old
// document; the new page, even one built the same way, must not answer to it.
TEST(HtmlDocument, ANewPageNeverAnswersToTheNodesOfTheOldOne) {
  const wchar_t* page = L"<p><button id=back>Back</button><button id=clean>Erase</button></p>";
  RefPtr<IHTMLDocument> old_page = LoadedDocument(page);
  RefPtr<IHTMLDocument> new_page = LoadedDocument(page);
  for (const wchar_t* id : {L"back", L"clean"}) {
    // Both pages have buttons with the same HTML ids, so only node ids that differ between
    // documents can keep an old click from reaching the new button.
    EXPECT_EQ(new_page->FindByNodeId(old_page->getElementById(id)->GetNodeId()), nullptr) << id;
  }
}

// Ids run on for the life of the process, so a late document's table starts
// where its own ids do, not at id 0.
TEST(HtmlNodeTable, ATableHoldsItsOwnRangeOfIdsOnly) {
  RefPtr<IHTMLDocument> document = IHTMLDocument::Create();
  RefPtr<IHTMLElement> first = document->createElement(L"p");
  RefPtr<IHTMLElement> later = document->createElement(L"p");
  RefPtr<IHTMLElement> earlier = document->createElement(L"p");
  // With ids near 2^50, a table indexed from zero could not be allocated, so this fails unless
  // storage starts near the first id added.
  const uint64_t base = uint64_t{1} << 50;
  HtmlNodeTable table;
  table.Add(base + 5, first.Get());
  table.Add(base + 5000, later.Get());
  // This id lies below the first one added, so the table also has to grow downwards without losing
  // what it holds.
  table.Add(base - 3000, earlier.Get());

  EXPECT_EQ(table.Find(base + 5), first.Get());
  EXPECT_EQ(table.Find(base + 5000), later.Get());
  EXPECT_EQ(table.Find(base - 3000), earlier.Get());
  // These try zero, two gaps inside the covered range and an id beyond its end; each must give
  // null and not read outside the table.
  for (uint64_t absent : {uint64_t{0}, base, base + 6, base + 100000}) {
    EXPECT_EQ(table.Find(absent), nullptr) << absent;
  }
  table.Remove(base + 5);
  // Removing an id that was never added has no effect. Three were added and one removed, so
  // ForEach visits two.
  table.Remove(base + 6);
  EXPECT_EQ(table.Find(base + 5), nullptr);
  int live = 0;
  table.ForEach([&live](IHTMLElement&) { ++live; });
  EXPECT_EQ(live, 2);
}

// One edit to the page together with the id of the element the listener should be given. The
// change is a plain function pointer, so it reaches the page only through its argument.
struct ChangeCase {
  const char* name;
  void (*change)(IHTMLDocument& document);
  const wchar_t* expected_id;  // null: no call
};

void SetAttribute(IHTMLDocument& d) { d.getElementById(L"cell")->setAttribute(L"sord", L"ASC"); }
void RemoveAttribute(IHTMLDocument& d) { d.getElementById(L"cell")->removeAttribute(L"class"); }
// Nothing changes when the attribute is absent, so no notice is expected.
void RemoveMissing(IHTMLDocument& d) { d.getElementById(L"cell")->removeAttribute(L"none"); }
void SetInnerHtml(IHTMLDocument& d) { d.getElementById(L"area")->put_innerHTML(L"<b>x</b>"); }
void SetInnerText(IHTMLDocument& d) { d.getElementById(L"cell")->put_innerText(L"x"); }
void InsertEnd(IHTMLDocument& d) {
  d.getElementById(L"area")->insertAdjacentElement(L"beforeEnd", d.createElement(L"p").Get());
}
// The new paragraph becomes a sibling of the table, so the element to show again is their parent,
// area, and not the table.
void InsertAfter(IHTMLDocument& d) {
  d.getElementById(L"t")->insertAdjacentElement(L"afterEnd", d.createElement(L"p").Get());
}
void MoveRow(IHTMLDocument& d) { d.getElementById(L"t")->moveRow(1, 0); }
// The div is never inserted, so nothing on the page has changed and the listener must stay silent.
void ChangeDetached(IHTMLDocument& d) {
  RefPtr<IHTMLElement> div = d.createElement(L"div");
  div->put_innerHTML(L"<b>x</b>");
  div->setAttribute(L"id", L"x");
}
// State set this way is not announced, in contrast to setAttribute, which is.
void ChangeFormState(IHTMLDocument& d) {
  d.SetFormState(d.getElementById(L"box")->GetNodeId(), true, CString(L"v"));
}

class ChangeListener : public testing::TestWithParam<ChangeCase> {};

TEST_P(ChangeListener, HearsTheElementToShowAgain) {
  RefPtr<IHTMLDocument> document = LoadedDocument(
      L"<div id=area><table id=t><tr><td id=cell class=c>1<tr><td>2</table>"
      L"<input id=box type=checkbox></div>");
  std::vector<std::wstring> changed;
  document->SetChangeListener(
      [&changed](IHTMLElement& element) { changed.push_back(element.get_id().str()); });
  GetParam().change(*document);
  std::vector<std::wstring> expected;
  if (GetParam().expected_id) expected.push_back(GetParam().expected_id);
  // Comparing the whole list also catches a second notice for the same edit, not just a wrong
  // element.
  EXPECT_EQ(changed, expected);
}

// The last argument names each case after its label. GoogleTest needs these names to be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Html, ChangeListener,
                         testing::Values(ChangeCase{"SetAttribute", SetAttribute, L"cell"},
                                         ChangeCase{"RemoveAttribute", RemoveAttribute, L"cell"},
                                         ChangeCase{"RemoveMissing", RemoveMissing, nullptr},
                                         ChangeCase{"InnerHtml", SetInnerHtml, L"area"},
                                         ChangeCase{"InnerText", SetInnerText, L"cell"},
                                         ChangeCase{"InsertEnd", InsertEnd, L"area"},
                                         ChangeCase{"InsertAfter", InsertAfter, L"area"},
                                         ChangeCase{"MoveRow", MoveRow, L"t"},
                                         ChangeCase{"Detached", ChangeDetached, nullptr},
                                         ChangeCase{"FormState", ChangeFormState, nullptr}),
                         [](const testing::TestParamInfo<ChangeCase>& info) {
                           return info.param.name;
                         });

// A move changes two places, so the old parent is reported first and then the new one. A load
// reports the HTML element, which has no id here. An empty listener ends the notices, so the
// second load adds nothing.
TEST(HtmlDocument, ListenerHearsMovedElementsOldParentAndLoad) {
  RefPtr<IHTMLDocument> document =
      LoadedDocument(L"<div id=from><b id=b></b></div><div id=to></div>");
  std::vector<std::wstring> changed;
  document->SetChangeListener([&changed](IHTMLElement& element) {
    changed.push_back(element.get_tagName().str() + element.get_id().str());
  });
  document->getElementById(L"to")->insertAdjacentElement(L"beforeEnd",
                                                         document->getElementById(L"b").Get());
  document->Load(L"x");
  document->SetChangeListener({});
  document->Load(L"y");
  EXPECT_EQ(changed, (std::vector<std::wstring>{L"DIVfrom", L"DIVto", L"HTML"}));
}

}  // namespace
