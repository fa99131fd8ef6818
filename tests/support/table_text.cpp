/*
 * Looks a table up by its id and flattens each row into one string.
 */
#include "tests/support/table_text.h"

#include "htmlview/html_element.h"

std::vector<std::wstring> TableRowTexts(IHTMLDocument& document, const wchar_t* table_id) {
  std::vector<std::wstring> rows;
  RefPtr<IHTMLElement> table = document.getElementById(table_id);
  if (!table) return rows;
  for (const RefPtr<IHTMLElement>& row : table->get_rows()) {
    std::wstring text;
    for (const RefPtr<IHTMLElement>& cell : row->get_cells()) {
      text += (text.empty() ? L"" : L"|") + cell->get_innerText().str();
    }
    // A row without cells still adds an empty string, so indexes match the table's rows.
    rows.push_back(text);
  }
  return rows;
}
