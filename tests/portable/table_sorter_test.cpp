/*
 * Drives CTableSorter over a loaded page the way a click does: find the header cell's column and
 * the table it names, select that table, then sort it. The direction lives in the header's `sord`
 * attribute, which a successful sort updates, so repeated clicks alternate though each uses a new
 * sorter. The tests read the rows back as text, and two of them listen for document changes to see
 * how much a sort touches.
 */
#include "ui/table_sorter.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// A header table naming the body table, as the cleaners' pages have them.
// The body's last row is the totals row that never moves.
constexpr wchar_t kPage[] =
    L"<table id=head sortedtabid=body><tr>"
    L"<td valuetype=text sord=ASC id=name-header><span id=name>Name</span></td>"
    L"<td valuetype=number sord=ASC id=count>Count</td>"
    L"<td valuetype=bytesize sord=DESC id=size>Size</td>"
    L"<td valuetype=date sord=x id=date>Date</td>"
    L"<td id=bare>Bare</td>"
    L"<td valuetype=text id=unsorted>Half</td>"
    L"</tr></table>"
    L"<table id=body>"
    L"<tr><td>beta<td>12<td>1.23 MB<td>2006-01-05 14:07:00<td>-<td><b>b6</b></tr>"
    L"<tr><td>alpha<td>7<td>499 B<td>05-Jan-06 09:00<td>-<td><b>a6</b></tr>"
    L"<tr><td>gamma<td>100<td>2.00 GB<td>garbage<td>-<td><i>g6</i></tr>"
    L"<tr><td> delta <td> 9 <td>0.50 KB<td>1/4/2006 2:07:00 PM<td>-<td>d6</tr>"
    L"<tr><td>TOTAL<td>0<td>0 B<td><td><td>t6</tr>"
    L"</table>";

class TableSorterTest : public testing::Test {
 protected:
  // Each test gets a freshly loaded page, as sorting changes both the row order and the header
  // attributes.
  void SetUp() override {
    document_ = IHTMLDocument::Create();
    document_->Load(kPage);
  }

  // The first cell of every body row, then the sixth, joined by commas.
  std::wstring Rows(const wchar_t* table_id = L"body") const {
    // The first cells show the order, and the sixth cells' HTML shows that the other cells and
    // their markup moved along with them. Tables with fewer than six columns leave the part after
    // the bar empty.
    std::wstring names, sixth;
    for (const auto& row : document_->getElementById(table_id)->get_rows()) {
      std::vector<RefPtr<IHTMLElement>> cells = row->get_cells();
      names += cells[0]->get_innerText().Trim().str() + L",";
      if (cells.size() > 5) sixth += cells[5]->get_innerHTML().str() + L",";
    }
    return names + L"|" + sixth;
  }

  CString Order(const wchar_t* header_id) const {
    return document_->getElementById(header_id)->getAttribute(L"sord");
  }

  // What the main window does for a click on the element.
  bool Click(const wchar_t* element_id) {
    // A new sorter for each click carries nothing over, so the next direction must come from the
    // document.
    CTableSorter sorter;
    int column = -1;
    CString table_id;
    // False from any step ends the click; a header whose table names no sorted table counts as a
    // failure as well.
    if (!sorter.FindClickedColumn(document_->getElementById(element_id).Get(), &column,
                                  &table_id) ||
        table_id.IsEmpty() || !sorter.SetTableById(document_.Get(), table_id)) {
      return false;
    }
    return sorter.SortByColumn(column, 0, 1);
  }

  RefPtr<IHTMLDocument> document_;
};

TEST_F(TableSorterTest, FindsTheColumnAndTheTableItNames) {
  CTableSorter sorter;
  int column = -1;
  CString table_id;
  EXPECT_TRUE(
      sorter.FindClickedColumn(document_->getElementById(L"name").Get(), &column, &table_id));
  // The clicked element is the span inside the cell, so the search has to go up to the enclosing
  // header cell.
  EXPECT_EQ(column, 0);
  EXPECT_EQ(table_id, L"body");
  EXPECT_TRUE(
      sorter.FindClickedColumn(document_->getElementById(L"date").Get(), &column, &table_id));
  EXPECT_EQ(column, 3);

  // Neither the table itself nor the page body lies inside a header cell.
  EXPECT_FALSE(
      sorter.FindClickedColumn(document_->getElementById(L"head").Get(), &column, &table_id));
  EXPECT_FALSE(sorter.FindClickedColumn(document_->get_body().Get(), &column, &table_id));
  EXPECT_FALSE(sorter.SetTableById(document_.Get(), L"missing"));
  // The id exists but belongs to a span, not to a table.
  EXPECT_FALSE(sorter.SetTableById(document_.Get(), L"name"));
  // Both selections above failed, so there is no table to sort.
  EXPECT_FALSE(sorter.SortByColumn(0, 0, 1));
}

TEST_F(TableSorterTest, TextAlternatesDescendingAndAscending) {
  // The header says ASC, so the click sorts descending and writes DESC. TOTAL stays last, although
  // as text it would not belong there.
  ASSERT_TRUE(Click(L"name"));
  EXPECT_EQ(Rows(), L"gamma,delta,beta,alpha,TOTAL,|<i>g6</i>,d6,<b>b6</b>,<b>a6</b>,t6,");
  EXPECT_EQ(Order(L"name-header"), L"DESC");
  ASSERT_TRUE(Click(L"name"));
  EXPECT_EQ(Rows(), L"alpha,beta,delta,gamma,TOTAL,|<b>a6</b>,<b>b6</b>,d6,<i>g6</i>,t6,");
  EXPECT_EQ(Order(L"name-header"), L"ASC");
}

TEST_F(TableSorterTest, NumbersSortByValue) {
  // Compared as plain text, 9 would come first and 100 last; by value the order is 100, 12, 9, 7.
  // The spaces around the 9 do not matter.
  ASSERT_TRUE(Click(L"count"));
  EXPECT_EQ(Rows(), L"gamma,beta,delta,alpha,TOTAL,|<i>g6</i>,<b>b6</b>,d6,<b>a6</b>,t6,");
  EXPECT_EQ(Order(L"count"), L"DESC");
}

TEST_F(TableSorterTest, ByteSizesSortAsWritten) {
  ASSERT_TRUE(Click(L"size"));  // was DESC: ascending now
  EXPECT_EQ(Rows(), L"alpha,delta,beta,gamma,TOTAL,|<b>a6</b>,d6,<b>b6</b>,<i>g6</i>,t6,");
  EXPECT_EQ(Order(L"size"), L"ASC");
}

TEST_F(TableSorterTest, DatesSortInTimeWithUnreadableOnesAfterWhenAscending) {
  // A `sord` that is neither ASC nor DESC leads to a descending sort first. The unreadable date
  // ranks above every real one, so it comes first now and last of the sorted rows after the second
  // click.
  ASSERT_TRUE(Click(L"date"));
  EXPECT_EQ(Rows(), L"gamma,beta,alpha,delta,TOTAL,|<i>g6</i>,<b>b6</b>,<b>a6</b>,d6,t6,");
  ASSERT_TRUE(Click(L"date"));
  EXPECT_EQ(Rows(), L"delta,alpha,beta,gamma,TOTAL,|d6,<b>a6</b>,<b>b6</b>,<i>g6</i>,t6,");
}

TEST_F(TableSorterTest, HeaderWithoutItsAttributesChangesNothing) {
  const std::wstring before = Rows();
  // The bare header has neither attribute, while the other one has a value type but no direction.
  // Both are refused, and no direction is added to the header.
  EXPECT_FALSE(Click(L"bare"));
  EXPECT_FALSE(Click(L"unsorted"));
  EXPECT_EQ(Rows(), before);
  EXPECT_FALSE(document_->getElementById(L"unsorted")->hasAttribute(L"sord"));
}

TEST_F(TableSorterTest, RowWithoutTheColumnChangesNothing) {
  document_->Load(
      L"<table sortedtabid=b><tr><td valuetype=text sord=ASC id=first>H</td>"
      L"<td valuetype=number sord=ASC id=second>X</td></tr></table>"
      L"<table id=b><tr><td>a<td>1</tr><tr><td>b</tr><tr><td>total</tr></table>");
  // Row b has no second cell, so the sort fails before anything moves and the header keeps its
  // direction.
  EXPECT_FALSE(Click(L"second"));
  EXPECT_EQ(Rows(L"b"), L"a,b,total,|");
  EXPECT_EQ(Order(L"second"), L"ASC");
  EXPECT_TRUE(Click(L"first"));  // the trailing row is not looked at
  EXPECT_EQ(Rows(L"b"), L"b,a,total,|");
}

TEST_F(TableSorterTest, OnlyTheTrailingRowChangesOnlyTheOrder) {
  document_->Load(
      L"<table sortedtabid=b><tr><td valuetype=number sord=ASC id=h>H</td></tr></table>"
      L"<table id=b><tr><td>total</tr></table>");
  // With nothing to order the sort still succeeds, so the header's direction turns round.
  EXPECT_TRUE(Click(L"h"));
  EXPECT_EQ(Order(L"h"), L"DESC");
  EXPECT_EQ(Rows(L"b"), L"total,|");
}

TEST_F(TableSorterTest, RowsInPlaceAreNotTouched) {
  ASSERT_TRUE(Click(L"name"));  // descending: gamma, delta, beta, alpha
  std::set<std::wstring> changed;
  document_->SetChangeListener([&](IHTMLElement& element) {
    changed.insert(element.get_tagName().str() + L"#" + element.get_id().str());
  });
  // Putting ASC back makes the next click sort descending again, over rows that already stand that
  // way. This change reaches the listener too, hence the clear after it.
  document_->getElementById(L"name-header")->setAttribute(L"sord", L"ASC");
  changed.clear();
  ASSERT_TRUE(Click(L"name"));  // descending again: nothing moves
  EXPECT_EQ(Rows(), L"gamma,delta,beta,alpha,TOTAL,|<i>g6</i>,d6,<b>b6</b>,<b>a6</b>,t6,");
  // Only the header cell is reported: no row, cell or table was written.
  EXPECT_EQ(changed, std::set<std::wstring>{L"TD#name-header"});
}

// The moves reach the view as one change of the table, whatever the rows.
TEST_F(TableSorterTest, LargeTableChangesOnceForAllItsMoves) {
  std::wstring page =
      L"<table sortedtabid=b><tr><td valuetype=number sord=ASC id=h>H</td></tr></table>"
      L"<table id=b>";
  for (int row = 0; row < 500; ++row) page += L"<tr><td>" + std::to_wstring(row) + L"</tr>";
  document_->Load(page + L"<tr><td>total</tr></table>");
  int table_changes = 0;
  document_->SetChangeListener([&](IHTMLElement& element) {
    if (element.get_tagName() == L"TABLE") ++table_changes;
  });
  ASSERT_TRUE(Click(L"h"));  // descending: every row but the last one sorted moves
  // Moving the rows one by one in the live table would report hundreds of changes.
  EXPECT_EQ(table_changes, 1);
  std::vector<RefPtr<IHTMLElement>> rows = document_->getElementById(L"b")->get_rows();
  ASSERT_EQ(rows.size(), 501u);
  EXPECT_EQ(rows.front()->get_innerText(), L"499");
  EXPECT_EQ(rows[498]->get_innerText(), L"1");
  // Row 0 ends in the last sorted place, just above the totals row, which makes 501 rows in all.
  EXPECT_EQ(rows[499]->get_innerText(), L"0");
  EXPECT_EQ(rows.back()->get_innerText(), L"total");
}

}  // namespace
