/*
 * Checks the statistics window both as generated HTML and as a running modal window. The page
 * tests call BuildPage, parse the result into a document and compare its table cells as text. The
 * window tests run DoModal while a ModalDriver step clicks the page's commands and then closes it.
 * The window is given pointers to the fixture's names and records, so changes it makes to the
 * records can be seen in the fixture.
 */
#include "ui/statistics_dlg.h"

#include <gtest/gtest.h>

#include "tests/ui/modal_driver.h"
#include "ui/message_box.h"

namespace {

std::vector<std::wstring> boxes;
int RecordBox(HWND, const CString& text, const CString& caption, UINT) {
  boxes.push_back(caption.str() + L"|" + text.str());
  return IDOK;
}

PluginStatistics Record(int32_t all, uint64_t all_size, int32_t today, uint64_t today_size,
                        int32_t last, uint64_t last_size) {
  PluginStatistics record;
  record.AllNum = all;
  record.AllSize = all_size;
  record.TodayNum = today;
  record.TodaySize = today_size;
  record.LastNum = last;
  record.LastSize = last_size;
  return record;
}

// The cells of the tables at or below the element, joined by '|'.
void AddCells(const RefPtr<IHTMLElement>& element, CString* cells) {
  // Only the outermost tables are read by rows; other elements are searched through their
  // children. An element without a table below it adds nothing.
  if (element->get_tagName() != L"TABLE") {
    for (const RefPtr<IHTMLElement>& child : element->get_children()) AddCells(child, cells);
    return;
  }
  for (const RefPtr<IHTMLElement>& row : element->get_rows()) {
    for (const RefPtr<IHTMLElement>& cell : row->get_cells())
      *cells += cell->get_innerText() + L"|";
    *cells += L"\n";
  }
}

// The page as text, cells joined by '|'.
CString Cells(const CString& html) {
  // Parsing the markup turns escaped names back into plain text, so these cells show what a reader
  // of the page would see.
  RefPtr<IHTMLDocument> page = IHTMLDocument::Create();
  page->Load(L"<body>" + html + L"</body>");
  CString cells;
  AddCells(page->get_body(), &cells);
  return cells;
}

class StatisticsDlgTest : public testing::Test {
 protected:
  // The window works on names_ and records_ through pointers, so the fixture must outlive it, and
  // a test that changes them does so before it builds the page.
  CStatisticsDlg Window(bool enabled = true) {
    return CStatisticsDlg(enabled, &names_, &records_, L"Common\\stat_layout.html", L"English",
                          nullptr);
  }

  // The name with markup in it shows whether names are escaped, and 2147483647, the largest
  // int32_t, makes the sum of the first column overflow.
  std::vector<CString> names_ = {L"Cookies <b>x</b>", L"History"};
  std::vector<PluginStatistics> records_ = {Record(3, 1500, 1, 400, 1, 400),
                                            Record(2147483647, 0, 0, 0, 2, 2000000)};
};

TEST_F(StatisticsDlgTest, RowsTotalsAndNamesAsText) {
  CStatisticsDlg window = Window();
  CString html = window.BuildPage();
  // In the page source the name must appear escaped, or its tags would become part of the page.
  EXPECT_NE(html.Find(L"Cookies &lt;b&gt;x&lt;/b&gt;"), -1);
  // Sizes step by 1000: 1500 is 1.50 KB. In the total of the last erase the counts give 1 + 2 = 3
  // and the sizes 400 + 2,000,000 = 2,000,400, shown as 2.00 MB. The first column would be 3 +
  // 2147483647 and stays at 2147483647.
  EXPECT_EQ(Cells(html),
            L"Erased by|All time|Today|Last erase|\n"
            L"Items|Size|Items|Size|Items|Size|\n"
            L"Cookies <b>x</b>|3|1.50 KB|1|400 B|1|400 B|\n"
            L"History|2147483647|0 B|0|0 B|2|2.00 MB|\n"
            // The counts stop at their largest value.
            L"Total|2147483647|1.50 KB|1|400 B|3|2.00 MB|\n");
}

TEST_F(StatisticsDlgTest, LastCleanupShowsFromTheYear2000) {
  struct Case {
    COleDateTime time;
    const wchar_t* shown;
  } cases[] = {
      {COleDateTime(2006, 3, 5, 14, 7, 0), L"05-Mar-06 14:07"},
      {COleDateTime(1999, 12, 31, 23, 59, 0), L"never"},
      {COleDateTime(1000, 1, 1, 0, 0, 0), L"never"},
      {COleDateTime(2006, 13, 5, 14, 7, 0), L"never"},  // invalid
  };
  // The last minute of 1999, the year 1000 and a date with month 13 all show as "never", so the
  // page needs no separate mark for a machine that was never erased.
  for (const Case& c : cases) {
    CStatisticsDlg window = Window();
    window.lastCleanup = c.time;
    EXPECT_NE(window.BuildPage().Find(CString(L"<b>") + c.shown + L"</b>"), -1) << c.shown;
  }
}

// With both lists empty the page still has its total row, made of zeros.
TEST_F(StatisticsDlgTest, NoCleanersGiveAZeroTotal) {
  names_.clear();
  records_.clear();
  CStatisticsDlg window = Window();
  EXPECT_NE(Cells(window.BuildPage()).Find(L"Total|0|0 B|0|0 B|0|0 B|"), -1);
}

TEST_F(StatisticsDlgTest, TheCheckboxShowsTheSwitchAndEachClickFlipsIt) {
  for (bool enabled : {true, false}) {
    CString shown;
    std::vector<bool> switches;
    ModalDriver driver([&](CHtmlPageDlg& page) {
      // The cast holds because the only page window opened while this driver lives is the
      // statistics window below.
      auto& window = static_cast<CStatisticsDlg&>(page);
      shown = FindCommand(window, L"cbStatEnabled")->getAttribute(L"checked");
      // Two clicks bring the switch back to its start: with true the recorded states are false,
      // then true.
      for (int click = 0; click < 2; ++click) {
        EXPECT_TRUE(ClickCommand(window, L"cbStatEnabled"));
        switches.push_back(window.IsEnabled());
      }
      CloseWithButton(window);
    });
    CStatisticsDlg window = Window(enabled);
    // The close button ends the window with IDCANCEL, yet the state of the switch can still be
    // read from the object afterwards.
    EXPECT_EQ(window.DoModal(), IDCANCEL);
    EXPECT_EQ(shown, enabled ? L"true" : L"false");
    EXPECT_EQ(switches, (std::vector<bool>{!enabled, enabled}));
    EXPECT_EQ(window.IsEnabled(), enabled);
    EXPECT_FALSE(window.IsCleared());
  }
}

TEST_F(StatisticsDlgTest, ClearingZeroesTheCopiesAtOnceAndPrintingKeepsTheWindow) {
  CString after_clear;
  long print_result = 0;
  ModalDriver driver([&](CHtmlPageDlg& page) {
    auto& window = static_cast<CStatisticsDlg&>(page);
    ClickCommand(window, L"btn_clean");
    // Clearing a second time must do no harm: the figures are zero already and the window stays
    // open.
    ClickCommand(window, L"btn_clean");
    // Taken while the window is still open, to show that the page was redrawn at once and not only
    // on closing.
    after_clear = window.GetElement(L"StatArea")->get_innerHTML();
    // With no browser showing the view the print cannot run: a box says so.
    print_result = *window.DispatchClick(FindCommand(window, L"btn_print").Get());
    CloseWithButton(window);
  });
  boxes.clear();
  // The handler takes the place of the real box, so the failed print opens no further modal window
  // that would wait for an answer.
  SetMessageBoxHandler(&RecordBox);
  CStatisticsDlg window = Window();
  window.lastCleanup = COleDateTime(2006, 3, 5, 14, 7, 0);
  window.DoModal();
  SetMessageBoxHandler(nullptr);
  EXPECT_EQ(boxes, std::vector<std::wstring>{L"Quentor Erase|The page could not be printed."});
  // The last erase still shows: clearing the figures does not undo it.
  EXPECT_NE(after_clear.Find(L"05-Mar-06 14:07"), -1) << after_clear.str();
  EXPECT_TRUE(window.IsCleared());
  // These are the fixture's own records, which the window has zeroed through its pointer.
  for (const PluginStatistics& record : records_) {
    EXPECT_EQ(record.AllNum, 0);
    EXPECT_EQ(record.LastSize, 0u);
  }
  EXPECT_NE(Cells(after_clear).Find(L"History|0|0 B|0|0 B|0|0 B|"), -1) << after_clear.str();
  // The print command counts as handled even though the print failed, and the step could still
  // close the window afterwards.
  EXPECT_EQ(print_result, 1);
}

}  // namespace
