/*
 * Loads small tables and checks how rows and cells are found, numbered and moved. Row indexes run
 * over the whole table, across its sections, with the foot's rows last. moveRow is pinned by
 * literal cases first; MoveInTurn then uses it to build the result that placeRows, which reorders
 * a whole range in one call, has to match. The remaining tests cover change notices and refused
 * orders, which must leave the table untouched.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "htmlview/html_document.h"

namespace {

// Texts of the table's rows, in row order.
std::wstring RowTexts(const IHTMLElement& table) {
  // The texts are joined without a separator, so the tables used with this have one letter per row
  // or cell and an order reads as one word.
  std::wstring texts;
  for (const RefPtr<IHTMLElement>& row : table.get_rows()) texts += row->get_innerText().str();
  return texts;
}

TEST(HtmlTable, RowsCellsAndTheWalkUpFromAClick) {
  RefPtr<IHTMLDocument> document = IHTMLDocument::Create();
  // The markup leaves out TBODY, BODY and HTML, yet the walk below expects them, so it also checks
  // the elements the parser adds.
  document->Load(
      L"<table id=head sortedtabid=body><tr><td>x</td><td id=h2 valuetype=number sord=ASC>"
      L"<span id=clicked>Size</span></td></tr></table>"
      L"<table id=body><tfoot><tr><td>f</tfoot><tr><td>a<th>b<td>c</table>");
  RefPtr<IHTMLElement> element = document->getElementById(L"clicked");
  std::vector<std::wstring> walk;
  // The walk ends when get_parentElement gives null above the HTML element.
  for (; element; element = element->get_parentElement())
    walk.push_back(element->get_tagName().str());
  // get_tagName gives upper case, unlike the lower-case names of serialized markup.
  EXPECT_EQ(walk, (std::vector<std::wstring>{L"SPAN", L"TD", L"TR", L"TBODY", L"TABLE", L"BODY",
                                             L"HTML"}));
  EXPECT_EQ(document->getElementById(L"h2")->get_cellIndex(), 1);
  // An element that is not itself a cell has index -1, even when it lies inside one.
  EXPECT_EQ(document->getElementById(L"clicked")->get_cellIndex(), -1);

  RefPtr<IHTMLElement> body_table = document->getElementById(L"body");
  std::vector<RefPtr<IHTMLElement>> rows = body_table->get_rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(RowTexts(*body_table), L"abcf");  // the foot comes last
  // Row 0 is the body row, although the foot was written before it in the markup.
  std::vector<RefPtr<IHTMLElement>> cells = rows[0]->get_cells();
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[1]->get_tagName(), L"TH");
  EXPECT_EQ(cells[2]->get_cellIndex(), 2);
  // Asking the wrong kind of element for rows or cells gives an empty list, not an error.
  EXPECT_TRUE(document->getElementById(L"clicked")->get_rows().empty());
  EXPECT_TRUE(body_table->get_cells().empty());
}

// Both numbers are row indexes in the whole table; "to" is the index the row has once the move is
// done.
struct MoveCase {
  long from;
  long to;
  const wchar_t* expected;  // row texts after the move; null: refused
};

class MoveRow : public testing::TestWithParam<MoveCase> {};

TEST_P(MoveRow, MovesLikeTheTableObjectModel) {
  RefPtr<IHTMLDocument> document = IHTMLDocument::Create();
  document->Load(
      L"<table id=t><thead><tr><td>h</thead><tbody><tr><td>a<tr><td>b</tbody>"
      L"<tbody><tr><td>c<tr><td>d</tbody><tfoot><tr><td>f</tfoot></table>");
  RefPtr<IHTMLElement> table = document->getElementById(L"t");
  const MoveCase& c = GetParam();
  // A move of a row to its own index counts as done, not as refused. A refused move must leave the
  // order as it was.
  EXPECT_EQ(table->moveRow(c.from, c.to), c.expected != nullptr);
  EXPECT_EQ(RowTexts(*table), c.expected ? c.expected : L"habcdf");
  // The rows stay inside their table's sections.
  for (const RefPtr<IHTMLElement>& row : table->get_rows()) {
    // Two steps up from a row, past its section, must be the table, also when the row went into
    // another section.
    EXPECT_EQ(row->get_parentElement()->get_parentElement(), table);
  }
}

// The six rows have indexes 0 to 5, so -1 and 6 are refused. For 1 to 4, taking "a" out of
// "habcdf" leaves "hbcdf", and putting it back at index 4 gives "hbcdaf".
INSTANTIATE_TEST_SUITE_P(Html, MoveRow,
                         testing::Values(MoveCase{0, 0, L"habcdf"}, MoveCase{2, 1, L"hbacdf"},
                                         MoveCase{1, 2, L"hbacdf"}, MoveCase{4, 1, L"hdabcf"},
                                         MoveCase{1, 4, L"hbcdaf"}, MoveCase{3, 2, L"hacbdf"},
                                         MoveCase{5, 0, L"fhabcd"}, MoveCase{0, 5, L"abcdfh"},
                                         MoveCase{2, 3, L"hacbdf"}, MoveCase{-1, 0, nullptr},
                                         MoveCase{0, 6, nullptr}, MoveCase{6, 0, nullptr}));

TEST(HtmlTable, SortingByRepeatedMovesKeepsCellContent) {
  RefPtr<IHTMLDocument> document = IHTMLDocument::Create();
  document->Load(
      L"<table id=t><tr><td>3<td><b>x</b><tr><td>1<td>y<tr><td>2<td>z<tr><td>total</table>");
  RefPtr<IHTMLElement> table = document->getElementById(L"t");
  // Rows in the order 1, 2, 3: each sorted entry moved to its place in turn.
  EXPECT_TRUE(table->moveRow(1, 0));
  // After the first move the rows read 1, 3, 2, total, so the row "2" is still at index 2. The
  // total row is never named and stays last.
  EXPECT_TRUE(table->moveRow(2, 1));
  EXPECT_EQ(table->get_innerHTML(),
            L"<tbody><tr><td>1</td><td>y</td></tr><tr><td>2</td><td>z</td></tr>"
            L"<tr><td>3</td><td><b>x</b></td></tr><tr><td>total</td></tr></tbody>");
  EXPECT_FALSE(document->getElementById(L"t")->get_rows().front()->moveRow(0, 1));
}

// The order put in place the slow way: each row moved in turn to the index it
// is to take, the rows below its old index counted one further down.
void MoveInTurn(IHTMLElement& table, long first, std::vector<long> order) {
  // The order must hold each index from "first" on exactly once. It is passed by value because the
  // loop rewrites it. With first 0 and {2, 0, 1}, row 2 moves to 0, the others become 1 and 2, and
  // both are then in place.
  for (size_t placed = 0; placed < order.size(); ++placed) {
    const long from = order[placed];
    const long to = first + static_cast<long>(placed);
    if (from == to) continue;
    ASSERT_TRUE(table.moveRow(from, to));
    for (size_t later = placed + 1; later < order.size(); ++later) {
      // The slots before "to" are already filled, so a waiting row with an index below "from" lies
      // in the stretch that the move pushed down by one.
      if (order[later] < from) ++order[later];
    }
  }
}

// Rows in three sections with text between them, and a last row that stays.
std::wstring SectionedTable() {
  // The head row has index 0, the body rows r0 to r29 have 1 to 30, and the foot has 31.
  std::wstring html = L"<table id=t><thead><tr><td>h</td></tr></thead>";
  for (int row = 0; row < 30; ++row) {
    // A new body section starts at rows 0, 12 and 24, so the sections hold 12, 12 and 6 rows.
    if (row % 12 == 0) html += row ? L"</tbody>\n<tbody>" : L"<tbody>";
    html += L"\n <tr><td>r" + std::to_wstring(row) + L"</td><td><b>" + std::to_wstring(row) +
            L"</b></td></tr>";
  }
  return html + L"</tbody><tfoot><tr><td>f</td></tr></tfoot></table>";
}

struct PlaceCase {
  long first;
  long count;
  unsigned seed;  // 0: reversed
};

class PlaceRows : public testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceRows, LeavesTheTableAsMovingEachRowInTurnWould) {
  const PlaceCase& c = GetParam();
  std::vector<long> order(static_cast<size_t>(c.count));
  for (long i = 0; i < c.count; ++i) order[static_cast<size_t>(i)] = c.first + i;
  if (c.seed) {
    // The standard leaves open how shuffle uses the generator, so a seed may give another order
    // with another library. The test holds all the same, as both tables get the same order.
    std::shuffle(order.begin(), order.end(), std::mt19937(c.seed));
  } else {
    std::reverse(order.begin(), order.end());
  }
  RefPtr<IHTMLDocument> expected_document = IHTMLDocument::Create();
  expected_document->Load(SectionedTable());
  RefPtr<IHTMLElement> expected = expected_document->getElementById(L"t");
  MoveInTurn(*expected, c.first, order);

  RefPtr<IHTMLDocument> document = IHTMLDocument::Create();
  document->Load(SectionedTable());
  RefPtr<IHTMLElement> table = document->getElementById(L"t");
  // Taken before placeRows and from this document, because the moved rows are compared as elements
  // and not by their text.
  std::vector<RefPtr<IHTMLElement>> before = table->get_rows();
  std::vector<RefPtr<IHTMLElement>> moved;
  ASSERT_TRUE(table->placeRows(c.first, order, &moved));
  // Inner HTML includes the text between the rows, so its place is compared too.
  EXPECT_EQ(table->get_innerHTML(), expected->get_innerHTML());

  // The rows that moved, in their new order: those that were not yet where
  // they belong when their turn came.
  std::vector<RefPtr<IHTMLElement>> expected_moved;
  // "at" follows the current indexes while "order" keeps the original ones, which are what index
  // "before". Reversing rows 13 and 14 gives {14, 13}: row 14 moves, 13 becomes 14 and is then in
  // place, so only one row is reported.
  std::vector<long> at = order;
  for (size_t placed = 0; placed < at.size(); ++placed) {
    if (at[placed] == c.first + static_cast<long>(placed)) continue;
    expected_moved.push_back(before[static_cast<size_t>(order[placed])]);
    for (size_t later = placed + 1; later < at.size(); ++later) {
      if (at[later] < at[placed]) ++at[later];
    }
  }
  EXPECT_EQ(moved, expected_moved);
}

// The ranges take in the whole table with head and foot, the body rows alone, parts that cross a
// section border, and a single row, where nothing moves.
INSTANTIATE_TEST_SUITE_P(Html, PlaceRows,
                         testing::Values(PlaceCase{0, 32, 1}, PlaceCase{1, 30, 2},
                                         PlaceCase{1, 30, 3}, PlaceCase{5, 20, 4},
                                         PlaceCase{0, 31, 0}, PlaceCase{13, 2, 0},
                                         PlaceCase{1, 30, 5}, PlaceCase{3, 1, 6}));

TEST(HtmlTable, PlacingRowsIsOneChangeOfTheTable) {
  RefPtr<IHTMLDocument> document = IHTMLDocument::Create();
  document->Load(SectionedTable());
  RefPtr<IHTMLElement> table = document->getElementById(L"t");
  std::vector<std::wstring> changed;
  // Set after loading, so that only changes made by placeRows are recorded.
  document->SetChangeListener(
      [&](IHTMLElement& element) { changed.push_back(element.get_tagName().str()); });
  std::vector<long> order;
  for (long row = 30; row >= 1; --row) order.push_back(row);
  ASSERT_TRUE(table->placeRows(1, order));
  // Reversing thirty rows takes 29 single moves, yet the listener is called once, with the table.
  EXPECT_EQ(changed, std::vector<std::wstring>{L"TABLE"});

  changed.clear();
  std::vector<long> in_place;
  for (long row = 1; row <= 30; ++row) in_place.push_back(row);
  ASSERT_TRUE(table->placeRows(1, in_place));
  // An order that changes nothing succeeds without a notice.
  EXPECT_TRUE(changed.empty());
}

TEST(HtmlTable, PlacingRowsRefusesAnOrderThatIsNoneOfTheRows) {
  RefPtr<IHTMLDocument> document = IHTMLDocument::Create();
  document->Load(L"<table id=t><tr><td>a<tr><td>b<tr><td>c</table>");
  RefPtr<IHTMLElement> table = document->getElementById(L"t");
  // With three rows and first 1, these are a duplicate, an index below the range, one past the
  // last row, a negative one, and more entries than there are rows.
  const std::vector<std::vector<long>> refused = {{1, 1}, {0, 2}, {3}, {-1}, {0, 1, 2, 3}};
  for (const std::vector<long>& order : refused) EXPECT_FALSE(table->placeRows(1, order));
  EXPECT_FALSE(table->placeRows(-1, {0}));
  EXPECT_FALSE(document->getElementById(L"t")->get_rows().front()->placeRows(0, {}));
  // Checked after all the refusals, so an order that was applied in part before it was refused
  // would show.
  EXPECT_EQ(RowTexts(*table), L"abc");
  EXPECT_TRUE(table->placeRows(1, {2, 1}));
  EXPECT_EQ(RowTexts(*table), L"acb");
}

}  // namespace
