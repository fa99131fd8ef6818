/*
 * Checks that sorting moves the `sorted` attribute to the clicked header. Each Sort call uses a
 * new CTableSorter, so the earlier mark can only be found in the document, not in the sorter.
 */
#include <gtest/gtest.h>

#include "ui/table_sorter.h"

namespace {

// The count header starts out marked, so the first sort, by name, has to clear a mark that came
// with the page.
constexpr wchar_t kPage[] =
    L"<table sortedtabid=body><tr>"
    L"<td id=name valuetype=text sord=DESC>Name</td>"
    L"<td id=count valuetype=number sord=DESC sorted=sorted>Count</td>"
    L"<td id=keep>Keep</td>"
    L"</tr></table>"
    L"<table id=body><tr><td>b<td>1<td></tr><tr><td>a<td>2<td></tr><tr><td>Total<td><td></tr>"
    L"</table>";

bool Sort(IHTMLDocument& document, const wchar_t* header_id) {
  CTableSorter sorter;
  int column = -1;
  CString table_id;
  return sorter.FindClickedColumn(document.getElementById(header_id).Get(), &column, &table_id) &&
         sorter.SetTableById(&document, table_id) && sorter.SortByColumn(column, 0, 1);
}

// Only the header of the last sort carries the mark the page shows its
// direction by.
TEST(TableSorterMarkTest, OnlyTheLastSortedHeaderIsMarked) {
  RefPtr<IHTMLDocument> document = IHTMLDocument::Create();
  document->Load(kPage);
  const auto marked = [&](const wchar_t* id) {
    return document->getElementById(id)->hasAttribute(L"sorted");
  };
  ASSERT_TRUE(Sort(*document, L"name"));
  EXPECT_TRUE(marked(L"name"));
  EXPECT_FALSE(marked(L"count"));
  EXPECT_FALSE(marked(L"keep"));
  ASSERT_TRUE(Sort(*document, L"count"));
  EXPECT_FALSE(marked(L"name"));
  EXPECT_TRUE(marked(L"count"));
  // The header started as DESC, and its sort turned the direction round.
  EXPECT_EQ(document->getElementById(L"count")->getAttribute(L"sord"), L"ASC");
}

}  // namespace
