#pragma once

#include "framework/cstring.h"
#include "framework/ref_ptr.h"
#include "htmlview/html_document.h"
#include "htmlview/html_element.h"

// Sorts the rows of a page table by the column whose header cell was
// clicked. The header cell (a TD) says how to compare in "valuetype" and
// holds the last order in "sord"; its table names the table to sort in
// "sortedtabid".
class CTableSorter {
 public:
  CTableSorter() = default;
  CTableSorter(const CTableSorter&) = delete;
  CTableSorter& operator=(const CTableSorter&) = delete;

  // Walks up from the clicked element to the nearest table, taking the
  // column of the nearest cell and the nearest row on the way, and the
  // "sortedtabid" of the table when it has one. False when no table, cell
  // or row is met.
  bool FindClickedColumn(IHTMLElement* clicked, int* column, CString* tableId);
  // The table to sort; false when no element has the id or it is no table.
  bool SetTableById(IHTMLDocument* document, const CString& id);
  // Sorts the rows from firstRow up to the last trailingRows, which stay in
  // place, and flips the header's "sord". False, with nothing changed, when
  // the header lacks "valuetype" or "sord" or a row lacks the column.
  bool SortByColumn(int column, int firstRow, int trailingRows);

 private:
  RefPtr<IHTMLElement> table;
  RefPtr<IHTMLElement> headerRow;
};
