#include "htmlview/html_element.h"
#include "htmlview/html_tree.h"

namespace {

void AppendRowsOf(const IHTMLElement& holder, std::vector<RefPtr<IHTMLElement>>& rows) {
  for (const HtmlNode& child : HtmlTree::Children(holder)) {
    if (child.element && HtmlTree::Tag(*child.element) == L"tr") rows.push_back(child.element);
  }
}

bool IsCell(const IHTMLElement& element) {
  const std::wstring& tag = HtmlTree::Tag(element);
  return tag == L"td" || tag == L"th";
}

}  // namespace

std::vector<RefPtr<IHTMLElement>> IHTMLElement::get_rows() const {
  std::vector<RefPtr<IHTMLElement>> head, body, foot;
  if (!IsTag(L"table")) return body;
  for (const HtmlNode& child : children_) {
    if (!child.element) continue;
    const std::wstring& tag = HtmlTree::Tag(*child.element);
    if (tag == L"tr") body.push_back(child.element);
    if (tag == L"tbody") AppendRowsOf(*child.element, body);
    if (tag == L"thead") AppendRowsOf(*child.element, head);
    if (tag == L"tfoot") AppendRowsOf(*child.element, foot);
  }
  head.insert(head.end(), body.begin(), body.end());
  head.insert(head.end(), foot.begin(), foot.end());
  return head;
}

std::vector<RefPtr<IHTMLElement>> IHTMLElement::get_cells() const {
  std::vector<RefPtr<IHTMLElement>> cells;
  if (!IsTag(L"tr")) return cells;
  for (const HtmlNode& child : children_) {
    if (child.element && IsCell(*child.element)) cells.push_back(child.element);
  }
  return cells;
}

long IHTMLElement::get_cellIndex() const {
  if (!IsCell(*this) || !parent_ || !parent_->IsTag(L"tr")) return -1;
  long index = 0;
  for (const HtmlNode& sibling : parent_->children_) {
    if (sibling.element.Get() == this) return index;
    if (sibling.element && IsCell(*sibling.element)) ++index;
  }
  return -1;
}

// The row leaves its place and goes in before the row that is then at `to`
// (after the last row when `to` is the last index), in that row's section.
bool IHTMLElement::moveRow(long from, long to) {
  std::vector<RefPtr<IHTMLElement>> rows = get_rows();
  long count = static_cast<long>(rows.size());
  if (from < 0 || from >= count || to < 0 || to >= count) return false;
  if (from == to) return true;
  RefPtr<IHTMLElement> row = rows[static_cast<size_t>(from)];
  rows.erase(rows.begin() + from);
  HtmlTree::Detach(*row);
  bool last = to == count - 1;
  IHTMLElement& anchor = *rows[static_cast<size_t>(last ? to - 1 : to)];
  IHTMLElement& section = *anchor.parent_;
  HtmlTree::InsertElement(section, HtmlTree::IndexInParent(anchor) + (last ? 1 : 0), row);
  NotifyChanged();
  return true;
}
