// Times a click on a header cell of the cache cleaner's details table, as the
// main window handles it (the sorter finds the column and the table and sorts
// the rows), with the text of the table that the view then sends to the
// browser. The table is rendered afresh, untimed, before each click on its
// "Web site" column, whose first click sorts the rows (listed by size) anew.
//   sort_bench.exe ROWS CLICKS [PARTNER first|second]
//       with PARTNER (the partner's ROWS), taking turns with a process of
//       that many rows, one click a turn (tools/bench-sort.sh)
// Prints "SORT| <seconds of each click>".
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "cleaners/browsers/ie_file_cache_plugin.h"
#include "htmlview/html_document.h"
#include "htmlview/html_element.h"
#include "tools/bench/bench_support.h"
#include "tools/bench/taking_turns.h"
#include "ui/table_sorter.h"

namespace {

using BenchPlugin = ScannedCleaner<CIEFileCachePlugin>;

CDomainMap CacheMap(int rows) {
  CDomainMap map;
  for (int d = 0; d < rows; ++d) {
    const std::wstring host = L"site" + std::to_wstring(d) + L".bench.example";
    CDomainEntry& entry = map[host];
    entry.name = host;
    entry.count = 1 + d % 7;
    entry.size = 1000u * static_cast<uint32_t>(1 + d % 13);
  }
  return map;
}

// The first header cell of the details, "Web site".
RefPtr<IHTMLElement> FirstHeaderCell(IHTMLDocument& document) {
  RefPtr<IHTMLElement> cell = document.getElementById(L"sortedcolumn");
  if (!cell) std::printf("no sortable header\n");
  return cell;
}

double ClickSeconds(BenchPlugin& plugin) {
  RefPtr<IHTMLDocument> document = IHTMLDocument::Create();
  document->Load(L"<html><body><div id=DetailsArea></div></body></html>");
  plugin.RenderDetails(document->getElementById(L"DetailsArea"));
  RefPtr<IHTMLElement> header = FirstHeaderCell(*document);
  if (!header) return 0;
  const double start = Seconds();
  CTableSorter sorter;
  int column = 0;
  CString table_id;
  bool sorted = sorter.FindClickedColumn(header.Get(), &column, &table_id) &&
                sorter.SetTableById(document.Get(), table_id) && sorter.SortByColumn(column, 0, 1);
  HtmlString text = SerializeOuterHtml(*document->getElementById(table_id), true);
  const double seconds = Seconds() - start;
  if (!sorted || text.empty()) std::printf("not sorted\n");
  return seconds;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const int rows = argc > 1 ? _wtoi(argv[1]) : 0;
  const int clicks = argc > 2 ? _wtoi(argv[2]) : 0;
  const std::wstring partner = argc > 3 ? argv[3] : L"";
  const bool first = argc > 4 && wcscmp(argv[4], L"first") == 0;
  if (rows < 1 || clicks < 1) return 2;
  QuietOwner owner;
  BenchPlugin plugin(&owner, &CompareDomainsBySize);
  plugin.Use(CacheMap(rows));
  TakingTurns turns(std::to_wstring(rows), partner, first);
  return RenderInTurns(turns, clicks, "SORT", [&] { return ClickSeconds(plugin); }) ? 3 : 0;
}
