/*
 * Reads the rows and cells of a table from the element tree and puts rows in a new order. Rows are
 * numbered as get_rows lists them: those of thead first, then the body rows, then those of tfoot,
 * wherever the sections stand in the markup. moveRow and placeRows take these numbers, which hold
 * only until the order next changes. Both finish their work on the tree before they call
 * NotifyChanged, once.
 */
#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>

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
    // Rows directly under the table and those of each tbody share one list, in document order.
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

// Counts the cells ahead of this one in its row, a cell that spans columns being one. The result
// is -1 for an element that is no cell or has no tr as its parent.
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
  // Taken out before the anchor's index is read, since a row removed ahead of the anchor in the
  // same section shifts that index by one.
  HtmlTree::Detach(*row);
  bool last = to == count - 1;
  // `rows` is now one shorter. With A B C D, a move from 0 to 2 finds D at 2 and gives B C A D; a
  // move from 0 to 3 finds nothing at 3, so D serves as the anchor and A goes after it.
  IHTMLElement& anchor = *rows[static_cast<size_t>(last ? to - 1 : to)];
  IHTMLElement& section = *anchor.parent_;
  HtmlTree::InsertElement(section, HtmlTree::IndexInParent(anchor) + (last ? 1 : 0), row);
  NotifyChanged();
  return true;
}

// Moved into place one by one, a row stays where it is when it comes before
// every row still to be placed; each of the others goes in just before the
// next row that stays, in that row's section. So the rows that move are taken
// out and put back before the rows they precede, each section rebuilt once.
bool IHTMLElement::placeRows(long first, const std::vector<long>& order,
                             std::vector<RefPtr<IHTMLElement>>* moved) {
  if (!IsTag(L"table")) return false;
  // These references keep the moved rows alive while they are in no section; the containers below
  // hold bare pointers.
  const std::vector<RefPtr<IHTMLElement>> rows = get_rows();
  const size_t count = order.size();
  if (first < 0 || static_cast<size_t>(first) + count > rows.size()) return false;
  // The order must name each of the `count` rows from `first` on exactly once; otherwise it is
  // refused before the tree is touched.
  std::vector<bool> named(count);
  for (long index : order) {
    const long offset = index - first;
    if (offset < 0 || static_cast<size_t>(offset) >= count || named[offset]) return false;
    named[offset] = true;
  }

  // Going backwards, `lowest` is the smallest index from this place to the end. For the order 2 0
  // 1, rows 1 and 0 stay and row 2 moves before row 0.
  std::vector<bool> stays(count);
  long lowest = first + static_cast<long>(count);
  for (size_t placed = count; placed-- > 0;) {
    lowest = std::min(lowest, order[placed]);
    stays[placed] = order[placed] == lowest;
  }
  std::unordered_set<const IHTMLElement*> leaving(count);
  std::unordered_map<const IHTMLElement*, std::vector<IHTMLElement*>> going_before(count);
  std::vector<IHTMLElement*> sections;
  std::unordered_set<const IHTMLElement*> section_seen;
  auto note_section = [&](IHTMLElement* section) {
    if (section_seen.insert(section).second) sections.push_back(section);
  };
  std::vector<IHTMLElement*> group;
  for (size_t placed = 0; placed < count; ++placed) {
    IHTMLElement* row = rows[static_cast<size_t>(order[placed])].Get();
    if (!stays[placed]) {
      group.push_back(row);
      leaving.insert(row);
      // The section a row leaves and the one it enters may differ, and both need rebuilding.
      note_section(row->parent_);
      if (moved) moved->emplace_back(row);
    } else if (!group.empty()) {
      // The last place is its own lowest and so stays, which leaves no group over after the loop.
      going_before[row] = std::exchange(group, {});
      note_section(row->parent_);
    }
  }
  if (leaving.empty()) return true;

  for (IHTMLElement* section : sections) {
    HtmlNodes rebuilt;
    rebuilt.reserve(section->children_.size());
    for (HtmlNode& node : section->children_) {
      // parent_ is left alone here, as it may already name the row's new section.
      if (node.element && leaving.count(node.element.Get())) continue;
      auto anchor = node.element ? going_before.find(node.element.Get()) : going_before.end();
      if (anchor != going_before.end()) {
        for (IHTMLElement* row : anchor->second) {
          row->parent_ = section;
          rebuilt.push_back({HtmlNode::Kind::kElement, RefPtr<IHTMLElement>(row), {}});
        }
      }
      rebuilt.push_back(std::move(node));
    }
    section->children_.swap(rebuilt);
  }
  NotifyChanged();
  return true;
}
