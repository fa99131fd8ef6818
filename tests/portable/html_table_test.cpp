#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "htmlview/html_document.h"

namespace {

// Texts of the table's rows, in row order.
std::wstring RowTexts(const IHTMLElement& table) {
  std::wstring texts;
  for (const RefPtr<IHTMLElement>& row : table.get_rows()) texts += row->get_innerText().str();
  return texts;
}

TEST(HtmlTable, RowsCellsAndTheWalkUpFromAClick) {
  RefPtr<IHTMLDocument> document = IHTMLDocument::Create();
  document->Load(
      L"<table id=head sortedtabid=body><tr><td>x</td><td id=h2 valuetype=number sord=ASC>"
      L"<span id=clicked>Size</span></td></tr></table>"
      L"<table id=body><tfoot><tr><td>f</tfoot><tr><td>a<th>b<td>c</table>");
  RefPtr<IHTMLElement> element = document->getElementById(L"clicked");
  std::vector<std::wstring> walk;
  for (; element; element = element->get_parentElement())
    walk.push_back(element->get_tagName().str());
  EXPECT_EQ(walk, (std::vector<std::wstring>{L"SPAN", L"TD", L"TR", L"TBODY", L"TABLE", L"BODY",
                                             L"HTML"}));
  EXPECT_EQ(document->getElementById(L"h2")->get_cellIndex(), 1);
  EXPECT_EQ(document->getElementById(L"clicked")->get_cellIndex(), -1);

  RefPtr<IHTMLElement> body_table = document->getElementById(L"body");
  std::vector<RefPtr<IHTMLElement>> rows = body_table->get_rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(RowTexts(*body_table), L"abcf");  // the foot comes last
  std::vector<RefPtr<IHTMLElement>> cells = rows[0]->get_cells();
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[1]->get_tagName(), L"TH");
  EXPECT_EQ(cells[2]->get_cellIndex(), 2);
  EXPECT_TRUE(document->getElementById(L"clicked")->get_rows().empty());
  EXPECT_TRUE(body_table->get_cells().empty());
}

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
  EXPECT_EQ(table->moveRow(c.from, c.to), c.expected != nullptr);
  EXPECT_EQ(RowTexts(*table), c.expected ? c.expected : L"habcdf");
  // The rows stay inside their table's sections.
  for (const RefPtr<IHTMLElement>& row : table->get_rows()) {
    EXPECT_EQ(row->get_parentElement()->get_parentElement(), table);
  }
}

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
  EXPECT_TRUE(table->moveRow(2, 1));
  EXPECT_EQ(table->get_innerHTML(),
            L"<tbody><tr><td>1</td><td>y</td></tr><tr><td>2</td><td>z</td></tr>"
            L"<tr><td>3</td><td><b>x</b></td></tr><tr><td>total</td></tr></tbody>");
  EXPECT_FALSE(document->getElementById(L"t")->get_rows().front()->moveRow(0, 1));
}

}  // namespace
