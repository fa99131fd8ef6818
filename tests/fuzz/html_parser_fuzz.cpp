// Any input: parsing never fails, and what a fragment serializes to parses back
// to the same HTML in every kind of parent.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "htmlview/html_document.h"

namespace {

void CheckFragmentRoundTrip(IHTMLDocument& document, const wchar_t* context, const CString& html) {
  RefPtr<IHTMLElement> element = document.createElement(context);
  element->put_innerHTML(html);
  CString once = element->get_innerHTML();
  element->put_innerHTML(once);
  if (element->get_innerHTML() != once) __builtin_trap();
}

void UseTables(IHTMLDocument& document) {
  RefPtr<IHTMLElement> body = document.get_body();
  for (const RefPtr<IHTMLElement>& child : body->get_children()) {
    std::vector<RefPtr<IHTMLElement>> rows = child->get_rows();
    if (rows.size() < 2) continue;
    child->moveRow(static_cast<long>(rows.size()) - 1, 0);
    for (const RefPtr<IHTMLElement>& cell : rows.front()->get_cells()) cell->get_cellIndex();
    // The rows put in the reverse order are found in it.
    rows = child->get_rows();
    std::vector<long> reversed;
    for (size_t row = rows.size(); row-- > 1;) reversed.push_back(static_cast<long>(row));
    if (!child->placeRows(1, reversed)) __builtin_trap();
    std::vector<RefPtr<IHTMLElement>> placed = child->get_rows();
    if (placed.size() != rows.size() || placed.front() != rows.front()) __builtin_trap();
    for (size_t row = 1; row < rows.size(); ++row) {
      if (placed[row] != rows[static_cast<size_t>(reversed[row - 1])]) __builtin_trap();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CString html(std::wstring(data, data + size));  // one character per byte
  RefPtr<IHTMLDocument> document = IHTMLDocument::Create();
  document->Load(html);
  document->get_title();
  document->getElementById(L"control");
  UseTables(*document);
  SerializeOuterHtml(*document->get_body()->get_parentElement(), true);
  for (const wchar_t* context : {L"div", L"table", L"tr", L"select", L"title", L"script"}) {
    CheckFragmentRoundTrip(*document, context, html);
  }
  return 0;
}
