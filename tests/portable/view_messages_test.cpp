/*
 * Checks both directions of the messages between the page and the program. JSON request bodies are
 * parsed into optional structs, empty when the body is malformed, and events are built from wide
 * text and formatted as server-sent events. The UTF-8 conversion used for such text is tested at
 * the end.
 */
#include "htmlview/view_messages.h"

#include <gtest/gtest.h>

#include "htmlview/utf8.h"

namespace {

TEST(ViewMessagesTest, ClickRequestCarriesStatesAndRevert) {
  auto click = ParseClickRequest(
      R"({"panel":3,"node":41,"click":7,)"
      R"("state":[{"node":41,"checked":true},{"node":42,"value":"caf\u00e9 <b>"}],)"
      R"("revert":[{"node":41,"checked":false}]})");
  ASSERT_TRUE(click);
  EXPECT_EQ(click->panel, 3u);
  EXPECT_EQ(click->node, 41u);
  EXPECT_EQ(click->click, 7u);
  ASSERT_EQ(click->state.size(), 2u);
  // An entry carries either a check state or a text here; the member it lacks stays empty instead
  // of taking a default.
  EXPECT_EQ(click->state[0].checked, true);
  EXPECT_FALSE(click->state[0].value);
  EXPECT_EQ(click->state[1].value, std::wstring(L"caf\u00e9 <b>"));
  ASSERT_EQ(click->revert.size(), 1u);
  EXPECT_EQ(click->revert[0].checked, false);
}

TEST(ViewMessagesTest, MalformedBodiesGiveNothing) {
  // A single wrong part rejects the whole body: a missing or negative number, a number sent as
  // text, a state that is no array, an entry without its node, or a value of the wrong type.
  for (const char* body :
       {"", "[]", "{", "null", R"({"panel":1,"node":2})", R"({"panel":-1,"node":2,"click":1})",
        R"({"panel":1,"node":"2","click":1})", R"({"panel":1,"node":2,"click":1,"state":{}})",
        R"({"panel":1,"node":2,"click":1,"state":[{"checked":true}]})",
        R"({"panel":1,"node":2,"click":1,"state":[{"node":1,"checked":1}]})",
        R"({"panel":1,"node":2,"click":1,"state":[{"node":1,"value":5}]})"}) {
    EXPECT_FALSE(ParseClickRequest(body)) << body;
  }
  EXPECT_FALSE(ParsePanelRequest(R"({"job":1})"));
  EXPECT_FALSE(ParseStateRequest(R"({"panel":1,"state":[1]})"));
}

TEST(ViewMessagesTest, PanelRequestJobIsOptional) {
  auto request = ParsePanelRequest(R"({"panel":5})");
  ASSERT_TRUE(request);
  EXPECT_EQ(request->panel, 5u);
  // Zero stands for a request that named no job.
  EXPECT_EQ(request->job, 0u);
}

// Only a reply that says the browser's print ran counts as printed.
TEST(ViewMessagesTest, APrintReplyIsPrintedOnlyWhenItSaysSo) {
  struct Case {
    const char* body;
    bool printed;
  } cases[] = {
      {R"({"panel":5,"job":2,"printed":true})", true},
      {R"({"panel":5,"job":2,"printed":false})", false},
      {R"({"panel":5,"job":2})", false},
      {R"({"panel":5,"job":2,"printed":1})", false},
      {R"({"panel":5,"job":2,"printed":"true"})", false},
  };
  // A `printed` of the wrong type reads as false and the request still parses, unlike a wrong
  // `checked` in a click, which rejects the body.
  for (const Case& c : cases) {
    auto request = ParsePanelRequest(c.body);
    ASSERT_TRUE(request) << c.body;
    EXPECT_EQ(request->job, 2u) << c.body;
    EXPECT_EQ(request->printed, c.printed) << c.body;
  }
}

TEST(ViewMessagesTest, EventsAreOneDataLineEach) {
  ServerEvent patch = PatchEvent(2, 9, L"DIV", L"<div data-qe-node=\"9\">a\nb\u00e9</div>");
  std::string text = FormatServerEvent(patch);
  EXPECT_EQ(text.rfind("event: patch\ndata: {", 0), 0u);
  // Offset 20 is just past the opening brace. The next line break must be the first of the two
  // that end the event, so the one inside the HTML has to be escaped: a raw one would split the
  // data line.
  EXPECT_EQ(text.find('\n', 20), text.size() - 2);
  EXPECT_NE(text.find(R"("html":"<div data-qe-node=\"9\">a\nb)"
                      "\xC3\xA9"
                      R"(</div>")"),
            std::string::npos)
      << text;
}

TEST(ViewMessagesTest, OpenTabEventCarriesTheAddressAsText) {
  EXPECT_EQ(FormatServerEvent(OpenTabEvent(L"http://a.example/\"x\"")),
            "event: newtab\ndata: "
            R"({"address":"http://a.example/\"x\""})"
            "\n\n");
}

TEST(ViewMessagesTest, PanelEventNamesItsHandledIds) {
  PanelFrame frame;
  frame.id = 4;
  frame.title = L"T\u00eftle";
  frame.width = 600;
  frame.height = 400;
  frame.visible = true;
  frame.handled_ids = {L"control", L"url"};
  std::string data = PanelEvent(frame).data;
  // The ids keep their order, and the title's non-ASCII letter goes out as its two UTF-8 bytes.
  EXPECT_NE(data.find(R"("handled":["control","url"])"), std::string::npos) << data;
  EXPECT_NE(data.find(R"("title":"T)"
                      "\xC3\xAF"
                      R"(tle")"),
            std::string::npos)
      << data;
}

TEST(Utf8Test, RoundTripsAndReplacesInvalidInput) {
  std::wstring text = L"a\u00e9\u20ac\U0001F600";
  EXPECT_EQ(ToUtf8(text), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
  // The literal is split because the hex escape would otherwise take in the b as another digit.
  EXPECT_EQ(FromUtf8("a\xFF"
                     "b"),
            L"a\uFFFDb");
  // C0 AF is an overlong form of the slash and becomes one replacement character, never a slash.
  // The cut-off sequence below gives one for each of its two bytes.
  EXPECT_EQ(FromUtf8("\xC0\xAF"), L"\uFFFD");
  EXPECT_EQ(FromUtf8("\xE2\x82"), L"\uFFFD\uFFFD");
}

}  // namespace
