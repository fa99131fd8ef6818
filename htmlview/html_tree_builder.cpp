/*
 * Turns tokens into a tree with a stack of open elements: text, comments and new elements go into
 * the top one, a start tag may first close some, and an end tag cuts the stack back to its match.
 * Table parts take their own path, which adds missing sections and rows. ParseFragment runs one
 * builder on the context element; ParseDocument runs one on HEAD and one on BODY and moves from
 * the first to the second once, for good. Index 0 of a stack is the element being filled, so
 * FindInScope can return 0 for nothing to close.
 */
#include "htmlview/html_tree_builder.h"

#include <initializer_list>
#include <vector>

#include "htmlview/html_tags.h"
#include "htmlview/html_tokenizer.h"
#include "htmlview/html_tree.h"

namespace {

using html_tags::FlagsOf;
using Type = HtmlToken::Type;

bool IsOneOf(const std::wstring& tag, std::initializer_list<const wchar_t*> names) {
  for (const wchar_t* name : names) {
    if (tag == name) return true;
  }
  return false;
}

bool IsTableSection(const std::wstring& tag) {
  return IsOneOf(tag, {L"tbody", L"thead", L"tfoot"});
}

// The stack of open elements below one element that is being filled. The
// element at the bottom is never closed.
class TreeBuilder {
 public:
  explicit TreeBuilder(IHTMLElement& root) { Open(root); }

  size_t Depth() const { return stack_.size(); }
  void Process(HtmlToken& token);

 private:
  enum class Scope { kDefault, kButton, kListItem, kTable };

  // The pointer owns nothing: the parent's child list keeps an opened element alive, and the
  // builder never detaches one.
  struct OpenElement {
    IHTMLElement* element;
    unsigned flags;
  };

  void Open(IHTMLElement& element) { stack_.push_back({&element, HtmlTree::TagFlags(element)}); }
  IHTMLElement& Current() const { return *stack_.back().element; }
  const std::wstring& TagAt(size_t index) const { return HtmlTree::Tag(*stack_[index].element); }
  bool HasFlag(size_t index, html_tags::Flag flag) const { return stack_[index].flags & flag; }
  // Appends a new element, with the attributes taken from `attributes` if
  // given, to the current one and, unless it is void, opens it. False when
  // the depth limit drops it.
  bool Insert(const std::wstring& tag, HtmlAttributes* attributes = nullptr);
  void CloseAbove(size_t index) { stack_.resize(index + 1); }
  void CloseFrom(size_t index) { stack_.resize(index); }
  // Index of the open element `tag` within the scope; 0 (the bottom) when none.
  size_t FindInScope(const std::wstring& tag, Scope scope) const;
  bool IsBarrier(size_t index, Scope scope) const;
  // Index of the innermost open TABLE or table part; kNone when none.
  size_t NearestTableHolder() const;
  static constexpr size_t kNone = static_cast<size_t>(-1);

  void StartTag(HtmlToken& token);
  void TablePartStartTag(HtmlToken& token);
  void EndTag(const std::wstring& tag);
  void CloseParagraph();
  void CloseListItem(std::initializer_list<const wchar_t*> items);

  std::vector<OpenElement> stack_;
};

void TreeBuilder::Process(HtmlToken& token) {
  switch (token.type) {
    case Type::kText:
      HtmlTree::AppendText(Current(), token.data);
      break;
    case Type::kComment:
      HtmlTree::AppendComment(Current(), token.data);
      break;
    case Type::kStartTag:
      StartTag(token);
      break;
    case Type::kEndTag:
      EndTag(token.name);
      break;
    case Type::kDoctype:
      break;
  }
}

bool TreeBuilder::Insert(const std::wstring& tag, HtmlAttributes* attributes) {
  // The size counts the bottom, so a full stack of 512 is the bottom and 511 nested elements. A
  // void element is never pushed, so it still goes in.
  if (stack_.size() >= kMaxParseDepth && !html_tags::Has(tag, html_tags::kVoid)) return false;
  RefPtr<IHTMLElement> element = HtmlTree::NewElement(Current().GetDocument(), tag);
  const bool is_void = HtmlTree::TagFlags(*element) & html_tags::kVoid;
  if (attributes) HtmlTree::TakeAttributes(*element, std::move(*attributes));
  // Taken before the move empties the RefPtr; the stack needs the element itself.
  IHTMLElement& opened = *element;
  HtmlTree::AppendElement(Current(), std::move(element));
  if (!is_void) Open(opened);
  return true;
}

// The table scope ignores the flags, so the end tag of a table part reaches past other barriers
// but not out of its own table. The button and list item scopes add their own tags to the flagged
// ones.
bool TreeBuilder::IsBarrier(size_t index, Scope scope) const {
  const std::wstring& tag = TagAt(index);
  switch (scope) {
    case Scope::kTable:
      return IsOneOf(tag, {L"html", L"table", L"template"});
    case Scope::kButton:
      if (tag == L"button") return true;
      break;
    case Scope::kListItem:
      if (tag == L"ol" || tag == L"ul") return true;
      break;
    case Scope::kDefault:
      break;
  }
  return HasFlag(index, html_tags::kScopeBarrier);
}

// Looks from the innermost element outwards and tests the name before the barrier, so a barrier
// can itself be found. With div, p and button open, a search for p in the button scope stops at
// button and gives 0.
size_t TreeBuilder::FindInScope(const std::wstring& tag, Scope scope) const {
  for (size_t i = stack_.size() - 1; i > 0; --i) {
    if (TagAt(i) == tag) return i;
    if (IsBarrier(i, scope)) return 0;
  }
  return 0;
}

// Unlike FindInScope this looks at the bottom too, since a fragment may be parsed into a table or
// a row. Index 0 is then a real answer, and kNone means no table.
size_t TreeBuilder::NearestTableHolder() const {
  for (size_t i = stack_.size(); i-- > 0;) {
    if (HasFlag(i, html_tags::kTablePart) || TagAt(i) == L"table") return i;
  }
  return kNone;
}

void TreeBuilder::CloseParagraph() {
  if (size_t p = FindInScope(L"p", Scope::kButton)) CloseFrom(p);
}

// A new item ends the open one of the same list: with ul, li, p open, p is passed over and the cut
// at li leaves ul. Any other special element stops the search, so an item outside it stays open.
void TreeBuilder::CloseListItem(std::initializer_list<const wchar_t*> items) {
  for (size_t i = stack_.size() - 1; i > 0; --i) {
    const std::wstring& tag = TagAt(i);
    if (IsOneOf(tag, items)) {
      CloseFrom(i);
      return;
    }
    if (HasFlag(i, html_tags::kSpecial) && !IsOneOf(tag, {L"address", L"div", L"p"})) {
      return;
    }
  }
}

void TreeBuilder::StartTag(HtmlToken& token) {
  const std::wstring& tag = token.name;
  // ParseDocument handles HTML and BODY start tags itself; one that gets here, as in a fragment,
  // adds nothing.
  if (IsOneOf(tag, {L"html", L"head", L"body"})) return;
  unsigned flags = FlagsOf(tag);
  if (flags & html_tags::kTablePart) {
    TablePartStartTag(token);
    return;
  }
  if (tag == L"li") CloseListItem({L"li"});
  if (tag == L"dd" || tag == L"dt") CloseListItem({L"dd", L"dt"});
  if (flags & html_tags::kClosesP) CloseParagraph();
  // Only a heading that is itself the current element is closed, so the new one becomes its
  // sibling. The size test keeps the bottom open.
  if ((flags & html_tags::kHeading) && HasFlag(stack_.size() - 1, html_tags::kHeading) &&
      stack_.size() > 1) {
    stack_.pop_back();
  }
  // The order matters: with select, optgroup, option open, a new optgroup first closes the option,
  // which makes the old optgroup current for the next test to close.
  if (tag == L"option" || tag == L"optgroup") {
    if (HtmlTree::Tag(Current()) == L"option" && stack_.size() > 1) stack_.pop_back();
  }
  if (tag == L"optgroup" && HtmlTree::Tag(Current()) == L"optgroup" && stack_.size() > 1) {
    stack_.pop_back();
  }
  // When the depth limit drops the element, nothing is opened and the text that follows goes into
  // the current one.
  Insert(tag, &token.attributes);
}

// A table part goes into the nearest open table structure, with the TBODY and TR
// it needs; cells, rows and sections still open there are closed first. Without
// an open table it is dropped.
void TreeBuilder::TablePartStartTag(HtmlToken& token) {
  const std::wstring& tag = token.name;
  bool is_cell = tag == L"td" || tag == L"th";
  for (;;) {
    size_t nearest = NearestTableHolder();
    if (nearest == kNone) return;
    // Refers to the element's own tag, not to the stack, so it stays valid and still names the old
    // holder after the inserts below.
    const std::wstring& holder = TagAt(nearest);
    bool fits = holder == L"table" || (holder == L"tr" && is_cell) ||
                (IsTableSection(holder) && (is_cell || tag == L"tr"));
    if (fits) {
      CloseAbove(nearest);
      // A td directly in a table takes both steps, leaving table, tbody, tr, td open; in a tbody
      // only the tr is added.
      if (holder == L"table" && (is_cell || tag == L"tr") && !Insert(L"tbody")) return;
      if (holder != L"tr" && is_cell && !Insert(L"tr")) return;
      Insert(tag, &token.attributes);
      return;
    }
    // The bottom cannot be closed, so a part that does not fit it is dropped, such as a tbody in a
    // fragment for a tr.
    if (nearest == 0) return;
    CloseFrom(nearest);
  }
}

void TreeBuilder::EndTag(const std::wstring& tag) {
  if (IsOneOf(tag, {L"html", L"head", L"body"})) return;
  unsigned flags = FlagsOf(tag);
  if (flags & html_tags::kVoid) return;
  // Stays 0 when no match is in scope, and the end tag is then ignored.
  size_t open = 0;
  if ((flags & html_tags::kTablePart) || tag == L"table") {
    open = FindInScope(tag, Scope::kTable);
  } else if (tag == L"p") {
    open = FindInScope(tag, Scope::kButton);
  } else if (tag == L"li") {
    open = FindInScope(tag, Scope::kListItem);
  } else if (flags & html_tags::kSpecial) {
    open = FindInScope(tag, Scope::kDefault);
  } else {
    // An inline element closes only when no special element was opened inside it.
    for (size_t i = stack_.size() - 1; i > 0; --i) {
      // Everything opened inside the match closes with it: with p, b, i open, the end tag of b
      // leaves p, and i is not opened again.
      if (TagAt(i) == tag) {
        open = i;
        break;
      }
      if (HasFlag(i, html_tags::kSpecial)) return;
    }
  }
  if (open) CloseFrom(open);
}

}  // namespace

void ParseFragment(IHTMLElement& context, std::wstring_view html) {
  HtmlTokenizer tokenizer(html, HtmlTree::Tag(context));
  TreeBuilder builder(context);
  HtmlToken token;
  while (tokenizer.Next(token)) builder.Process(token);
}

void ParseDocument(IHTMLElement& html_element, IHTMLElement& head, IHTMLElement& body,
                   std::wstring_view html) {
  HtmlTokenizer tokenizer(html);
  TreeBuilder head_builder(head);
  TreeBuilder body_builder(body);
  bool in_head = true;
  HtmlToken token;
  while (tokenizer.Next(token)) {
    const std::wstring& tag = token.name;
    bool start = token.type == Type::kStartTag;
    if (start && tag == L"html") {
      HtmlTree::MergeAttributes(html_element, token.attributes);
    } else if (start && tag == L"body") {
      HtmlTree::MergeAttributes(body, token.attributes);
      in_head = false;
    } else if (!in_head) {
      body_builder.Process(token);
    } else if (head_builder.Depth() > 1 || token.type == Type::kComment) {
      // While an element such as TITLE is open in HEAD, its text and end tag must go there too.
      // Comments met before the body starts also land in HEAD.
      head_builder.Process(token);
    } else if (token.type == Type::kText) {
      // White space alone does not start the body. Otherwise only the leading part is cut, so "\n
      // Hi" reaches BODY as "Hi".
      size_t content = token.data.find_first_not_of(L" \t\n\r\f");
      if (content == std::wstring::npos) continue;
      in_head = false;
      token.data.erase(0, content);
      body_builder.Process(token);
    } else if (start && IsOneOf(tag, {L"title", L"meta", L"link", L"style", L"script", L"base"})) {
      head_builder.Process(token);
    } else if (start && tag != L"head") {
      // Any other start tag starts the body. A HEAD start tag, a doctype and stray end tags fall
      // through and change nothing.
      in_head = false;
      body_builder.Process(token);
    }
  }
}
