/*
 * Checks how a dialog's click map chooses a handler by element id. The handlers append to one
 * shared list and return different values, so a test sees both which of them ran and whether its
 * result came back through DispatchClick. The fixture loads the page afresh for each test and
 * finds elements by id or by walking the document tree.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/htmlview/view_test_support.h"

namespace {

class ClickDlg : public LoadCountingDlg {
 public:
  ClickDlg() : LoadCountingDlg(L"Tests\\clicks.html") {}

  HRESULT OnFirst(IHTMLElement* element) {
    calls.push_back(L"first:" + element->getAttribute(L"cid"));
    return 0;
  }
  HRESULT OnSecond(IHTMLElement*) {
    calls.push_back(L"second");
    return 0;
  }
  HRESULT OnOther(IHTMLElement*) {
    calls.push_back(L"other");
    // Unlike the 0 of the other handlers, so the test can tell that the handler's own result is
    // passed back.
    return 5;
  }

  std::vector<CString> calls;

  DECLARE_DHTML_EVENT_MAP()
};

// Two entries share the id control; the earlier one wins, so OnSecond must leave no trace in
// calls.
BEGIN_DHTML_EVENT_MAP(ClickDlg)
DHTML_EVENT_ONCLICK(L"control", OnFirst)
DHTML_EVENT_ONCLICK(L"control", OnSecond)
DHTML_EVENT_ONCLICK(L"other", OnOther)
END_DHTML_EVENT_MAP()

class EventMapTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dialog_.CreateAndLoad()); }

  RefPtr<IHTMLElement> First(const wchar_t* tag) {
    RefPtr<IHTMLElement> found;
    Find(dialog_.GetDHtmlDocument()->get_body(), tag, &found);
    return found;
  }

  static void Find(const RefPtr<IHTMLElement>& element, const wchar_t* tag,
                   RefPtr<IHTMLElement>* found) {
    // Ends the walk at the first match, a parent being tried before its children.
    if (*found) return;
    if (element->get_tagName() == tag) *found = element;
    for (const auto& child : element->get_children()) Find(child, tag, found);
  }

  ClickDlg dialog_;
};

TEST_F(EventMapTest, FirstEntryForTheExactIdIsCalledWithTheElement) {
  EXPECT_EQ(dialog_.DispatchClick(dialog_.GetElement(L"control").Get()), 0);
  EXPECT_EQ(dialog_.calls, std::vector<CString>{L"first:first"});
  EXPECT_EQ(dialog_.DispatchClick(dialog_.GetElement(L"other").Get()), 5);
  EXPECT_EQ(dialog_.calls.back(), L"other");
}

TEST_F(EventMapTest, ElementsInsideAHandledElementAreNotHandled) {
  for (const wchar_t* tag : {L"IMG", L"SPAN", L"I"}) {
    RefPtr<IHTMLElement> element = First(tag);
    ASSERT_TRUE(element) << tag;
    EXPECT_FALSE(dialog_.DispatchClick(element.Get())) << tag;
  }
  EXPECT_FALSE(dialog_.DispatchClick(dialog_.GetElement(L"Control").Get()));
  EXPECT_TRUE(dialog_.calls.empty());
}

}  // namespace
