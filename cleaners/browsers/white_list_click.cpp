#include "cleaners/browsers/white_list_click.h"

#include <string>
#include <string_view>

#include "cleaners/browsers/list_domain.h"
#include "cleaners/browsers/web_lists.h"
#include "cleaners/browsers/white_list_command.h"
#include "htmlview/html_element.h"

namespace {

constexpr wchar_t kCommandAttribute[] = L"cid";
constexpr wchar_t kBoxCommand[] = L"cbw";

void CollectBoxes(const ElementRef& element, std::vector<ElementRef>& boxes) {
  for (const ElementRef& child : element->get_children()) {
    if (child->get_tagName() == L"INPUT" && child->getAttribute(kCommandAttribute) == kBoxCommand) {
      boxes.push_back(child);
    }
    CollectBoxes(child, boxes);
  }
}

ElementRef RowOf(const ElementRef& element) {
  ElementRef row = element;
  while (row && row->get_tagName() != L"TR") row = row->get_parentElement();
  return row;
}

ElementRef CellOfClass(const ElementRef& row, const wchar_t* name) {
  for (const ElementRef& cell : row->get_children()) {
    if (cell->getAttribute(L"class") == name) return cell;
  }
  return nullptr;
}

// The row's "White list" cell, where the view has one, says at once what a
// new rendering would: a black-listed site shows as black-listed only.
void ShowWhiteListed(const ElementRef& box, bool on) {
  ElementRef row = RowOf(box);
  if (!row) return;
  ElementRef white = CellOfClass(row, L"white-list");
  if (!white) return;
  ElementRef black = CellOfClass(row, L"black-list");
  const bool shown = on && !(black && black->get_innerText() == L"Yes");
  white->put_innerText(shown ? L"Yes" : L"No");
}

}  // namespace

int OnWhiteListClick(const CString& command, const ElementRef& element, const DomainView& view) {
  if (!element) return 1;
  CString checked = element->getAttribute(L"checked");
  size_t position = ParseWhiteListCommand(command.str());
  if (position == 0) return 0;
  bool on = checked == L"true";
  if (!on && checked != L"false") return 1;
  if (position > view.size()) return 1;
  const std::wstring& name = view[position - 1]->name;
  if (on) {
    if (!IsWhiteListName(name)) {
      // The box keeps showing the list's state.
      element->setAttribute(L"checked", L"false");
      return 1;
    }
    // As a typed name is stored: in ASCII, it fits a list in any code page.
    GetWhiteList().Add(ToListDomain(name).value_or(LowerCaseDomain(name)));
  } else {
    GetWhiteList().Remove(name);
  }
  ShowWhiteListed(element, on);
  return 0;
}

void SetUpWhiteListBoxes(const ElementRef& area, const DomainView& view,
                         const std::vector<size_t>& positions) {
  if (!area) return;
  std::vector<ElementRef> boxes;
  CollectBoxes(area, boxes);
  // One look-up a box, whatever the list's length.
  const DomainLines names = GetWhiteList().Names();
  const DomainLineSet white = MakeDomainLineSet(names);
  for (size_t i = 0; i < boxes.size() && i < positions.size(); ++i) {
    size_t position = positions[i];
    boxes[i]->setAttribute(kCommandAttribute, kBoxCommand + std::to_wstring(position));
    bool listed = position >= 1 && position <= view.size() &&
                  HasListedName(white, view[position - 1]->name, ToListDomain);
    boxes[i]->setAttribute(L"checked", listed ? L"true" : L"false");
  }
}
