/*
 * Reorders the rows of an HTML table by the text of one column. FindClickedColumn remembers the
 * header row and its table, SetTableById can then put another table in its place, and SortByColumn
 * needs both members set. It sorts keys paired with row indexes, not the page elements, and moves
 * the rows in one step at the end.
 */
#include "ui/table_sorter.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ui/sort_keys.h"

namespace {

// The cell of a row carried along with it: its inner HTML is written back
// after the move.
constexpr size_t kCarriedCell = 5;

// A key with the table index of its row, which still finds the row after sorting.
struct SortEntry {
  std::wstring key;
  long row;
};

RefPtr<IHTMLElement> CellAt(const IHTMLElement& row, size_t index) {
  std::vector<RefPtr<IHTMLElement>> cells = row.get_cells();
  // A row with too few cells gives null, which the callers test for.
  return index < cells.size() ? cells[index] : nullptr;
}

// The carried cell's inner HTML, written back once its row has moved.
void RewriteCarriedCell(const IHTMLElement& row) {
  if (RefPtr<IHTMLElement> carried = CellAt(row, kCarriedCell)) {
    carried->put_innerHTML(carried->get_innerHTML());
  }
}

// Only the header of the last sort shows its direction.
void MarkSortedHeader(const IHTMLElement& header_row, const RefPtr<IHTMLElement>& header) {
  for (const RefPtr<IHTMLElement>& cell : header_row.get_cells()) {
    if (cell == header) {
      cell->setAttribute(L"sorted", L"sorted");
    } else if (cell->hasAttribute(L"sorted")) {
      cell->removeAttribute(L"sorted");
    }
  }
}

}  // namespace

bool CTableSorter::FindClickedColumn(IHTMLElement* clicked, int* column, CString* tableId) {
  bool met_cell = false;
  bool met_row = false;
  for (RefPtr<IHTMLElement> element(clicked); element; element = element->get_parentElement()) {
    const CString tag = element->get_tagName();
    // Only TD counts as a cell; a click inside a TH alone finds no column.
    if (tag == L"TD") {
      *column = static_cast<int>(element->get_cellIndex());
      met_cell = true;
    } else if (tag == L"TR") {
      headerRow = element;
      met_row = true;
    } else if (tag == L"TABLE") {
      CString sorted = element->getAttribute(L"sortedtabid");
      // Without the attribute tableId keeps what the caller put there.
      if (!sorted.IsEmpty()) *tableId = sorted;
      table = element;
      return met_cell && met_row;
    }
  }
  return false;
}

bool CTableSorter::SetTableById(IHTMLDocument* document, const CString& id) {
  RefPtr<IHTMLElement> element = document ? document->getElementById(id) : nullptr;
  if (!element) return false;
  // An element that is no table clears the earlier choice, while an unknown id has already
  // returned and left it.
  table = element->get_tagName() == L"TABLE" ? element : nullptr;
  return table != nullptr;
}

bool CTableSorter::SortByColumn(int column, int firstRow, int trailingRows) {
  if (!table || !headerRow || column < 0 || firstRow < 0 || trailingRows < 0) return false;
  RefPtr<IHTMLElement> header = CellAt(*headerRow, static_cast<size_t>(column));
  if (!header || !header->hasAttribute(L"valuetype") || !header->hasAttribute(L"sord")) {
    return false;
  }
  const CString value_type = header->getAttribute(L"valuetype");
  const CString order = header->getAttribute(L"sord");

  std::vector<RefPtr<IHTMLElement>> rows = table->get_rows();
  // With 10 rows, firstRow 1 and trailingRows 2, end is 8 and rows 1 to 7 are sorted.
  const long end = static_cast<long>(rows.size()) - trailingRows;
  std::vector<SortEntry> entries;
  std::vector<std::wstring> keys;
  // end can lie below firstRow; without the clamp the negative difference would become a huge
  // size.
  entries.reserve(static_cast<size_t>(std::max(end - firstRow, 0L)));
  keys.reserve(entries.capacity());
  for (long i = firstRow; i < end; ++i) {
    RefPtr<IHTMLElement> cell = CellAt(*rows[i], static_cast<size_t>(column));
    if (!cell) return false;
    keys.push_back(cell->get_innerText().Trim().str());
    entries.push_back({std::wstring(), i});
  }
  NormalizeSortKeys(value_type, keys);
  // Normalizing changes neither the number nor the order of the keys, so index i still means the
  // same row.
  for (size_t i = 0; i < entries.size(); ++i) entries[i].key = std::move(keys[i]);

  // The attribute tells the last order, so "DESC" asks for ascending now and any other value for
  // descending.
  const bool ascending = order == L"DESC";
  std::sort(entries.begin(), entries.end(), [ascending](const SortEntry& a, const SortEntry& b) {
    // Descending swaps the arguments instead of negating the result: a negated test would put
    // equal keys before each other, which std::sort does not allow.
    return ascending ? Utf16Less(a.key, b.key) : Utf16Less(b.key, a.key);
  });
  header->setAttribute(L"sord", ascending ? L"ASC" : L"DESC");
  MarkSortedHeader(*headerRow, header);

  std::vector<long> new_order;
  new_order.reserve(entries.size());
  // Old row indexes in their new sequence: rows 1, 2, 3 with the keys c, a, b give 2, 3, 1 when
  // ascending.
  for (const SortEntry& entry : entries) new_order.push_back(entry.row);
  std::vector<RefPtr<IHTMLElement>> moved;
  table->placeRows(firstRow, new_order, &moved);
  for (const RefPtr<IHTMLElement>& row : moved) RewriteCarriedCell(*row);
  return true;
}
