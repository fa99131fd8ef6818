/*
 * Implements the element: reading and changing its attributes, text, inner HTML and place among
 * its siblings. Changes go through HtmlTree, and the public methods then call NotifyChanged, which
 * reaches the document's listener only while the element is connected. Children are owned through
 * their nodes, whereas parent_ and document_ are plain pointers that must be cleared when their
 * target goes. An INPUT's checked state is kept as the mere presence of an attribute.
 */
#include "htmlview/html_element.h"

#include "htmlview/html_tags.h"
#include "htmlview/html_tree.h"
#include "htmlview/html_tree_builder.h"

using html_tags::EqualsNoCase;

namespace {

// Text of the subtree, without comments and without the content of scripts and styles.
struct TextCollector {
  bool Open(const IHTMLElement& element) {
    const std::wstring& tag = HtmlTree::Tag(element);
    return tag != L"script" && tag != L"style";
  }
  void Node(const HtmlNode& node, const IHTMLElement&) {
    if (node.kind == HtmlNode::Kind::kText) text += node.text;
  }
  void Close(const IHTMLElement&) {}
  std::wstring text;
};

// False in any letter case or exactly "0"; anything else, the empty string included, counts as
// true.
bool IsTruthValueFalse(const CString& value) {
  return EqualsNoCase(value.str(), L"false") || value == L"0";
}

}  // namespace

IHTMLElement::IHTMLElement(IHTMLDocument* document, std::wstring tag, uint64_t node_id)
    : document_(document),
      node_id_(node_id),
      tag_(std::move(tag)),
      tag_flags_(html_tags::FlagsOf(tag_)) {}

bool IHTMLElement::IsVoid() const { return tag_flags_ & html_tags::kVoid; }

IHTMLElement::~IHTMLElement() {
  if (document_) HtmlTree::Unregister(*document_, node_id_);
  // Children held by nobody else go down here, one at a time, so that a deep
  // tree does not recurse.
  std::vector<RefPtr<IHTMLElement>> orphans;
  auto take_children = [&orphans](HtmlNodes& children) {
    for (HtmlNode& child : children) {
      if (child.element) orphans.push_back(std::move(child.element));
    }
    children.clear();
  };
  take_children(children_);
  while (!orphans.empty()) {
    RefPtr<IHTMLElement> child = std::move(orphans.back());
    orphans.pop_back();
    // The child may outlive this element, so its pointer back must not stay.
    child->parent_ = nullptr;
    // A count of 1 means only this local reference is left, so the child dies at the end of this
    // round; its children are moved to the list first. A child held elsewhere keeps its subtree.
    if (child->references_ == 1) take_children(child->children_);
  }
}

unsigned long IHTMLElement::AddRef() { return ++references_; }

unsigned long IHTMLElement::Release() {
  if (--references_ > 0) return references_;
  delete this;
  return 0;
}

CString IHTMLElement::get_tagName() const {
  std::wstring upper = tag_;
  for (wchar_t& c : upper) c = html_tags::AsciiUpper(c);
  return CString(std::move(upper));
}

CString IHTMLElement::get_id() const { return getAttribute(L"id"); }

CString IHTMLElement::get_innerHTML() const {
  return CString(std::wstring_view(SerializeInnerHtml(*this, false)));
}

void IHTMLElement::put_innerHTML(std::wstring_view html) {
  if (IsVoid()) return;
  HtmlTree::RemoveChildren(*this);
  ParseFragment(*this, html);
  NotifyChanged();
}

CString IHTMLElement::get_innerText() const {
  TextCollector collector;
  WalkChildren(*this, collector);
  return CString(std::move(collector.text));
}

void IHTMLElement::put_innerText(const CString& text) {
  if (IsVoid()) return;
  HtmlTree::RemoveChildren(*this);
  HtmlTree::AppendText(*this, text.str());
  NotifyChanged();
}

bool IHTMLElement::hasAttribute(const wchar_t* name) const {
  return name && HtmlTree::FindAttribute(*this, name);
}

CString IHTMLElement::getAttribute(const wchar_t* name) const {
  if (!name) return {};
  if (tag_ == L"input" && EqualsNoCase(name, L"checked")) {
    // Presence is the state, so the stored text is not read.
    return hasAttribute(name) ? L"true" : L"false";
  }
  const HtmlString* value = HtmlTree::FindAttribute(*this, name);
  return value ? CString(std::wstring_view(*value)) : CString();
}

void IHTMLElement::setAttribute(const wchar_t* name, const CString& value) {
  if (!name || !html_tags::IsValidAttributeName(name)) return;
  std::wstring lower = html_tags::AsciiLower(name);
  bool checked_state = tag_ == L"input" && lower == L"checked";
  if (checked_state && IsTruthValueFalse(value)) {
    HtmlTree::RemoveAttribute(*this, lower);
  } else {
    // Checked is stored with an empty value: "yes" and "true" leave the same attribute, while "0"
    // took the branch above.
    HtmlTree::SetAttribute(*this, lower, checked_state ? std::wstring_view() : value.str());
  }
  NotifyChanged();
}

void IHTMLElement::removeAttribute(const wchar_t* name) {
  // Unlike setAttribute, this notifies only if something was really removed.
  if (name && HtmlTree::RemoveAttribute(*this, name)) NotifyChanged();
}

RefPtr<IHTMLElement> IHTMLElement::get_parentElement() const {
  return RefPtr<IHTMLElement>(parent_);
}

bool IHTMLElement::insertAdjacentElement(const wchar_t* where, IHTMLElement* element) {
  if (!where || !element || element == this || element->document_ != document_) return false;
  IHTMLElement* parent = nullptr;
  size_t index = 0;
  if (EqualsNoCase(where, L"afterBegin") || EqualsNoCase(where, L"beforeEnd")) {
    if (IsVoid()) return false;
    parent = this;
    index = EqualsNoCase(where, L"afterBegin") ? 0 : children_.size();
  } else if (EqualsNoCase(where, L"beforeBegin") || EqualsNoCase(where, L"afterEnd")) {
    if (!parent_) return false;
    parent = parent_;
    index = HtmlTree::IndexInParent(*this) + (EqualsNoCase(where, L"afterEnd") ? 1 : 0);
  } else {
    return false;
  }
  // Walks from the new parent to the top, which also catches an attempt to put a parent beside its
  // own child.
  for (const IHTMLElement* above = parent; above; above = above->parent_) {
    if (above == element) return false;  // it would hold itself
  }
  // Detach drops the old parent's reference, which may be the last one; this one keeps the element
  // alive until it is inserted.
  RefPtr<IHTMLElement> moved(element);
  IHTMLElement* old_parent = element->parent_;
  // The index was counted with the element still in place. With children A, B, C, moving A after B
  // gives index 2; taking A out shifts B to 0, so A goes in at 1, giving B, A, C.
  if (old_parent == parent && HtmlTree::IndexInParent(*element) < index) --index;
  HtmlTree::Detach(*element);
  HtmlTree::InsertElement(*parent, index, moved);
  // Within one parent a single notice covers both the removal and the insertion.
  if (old_parent && old_parent != parent) old_parent->NotifyChanged();
  parent->NotifyChanged();
  return true;
}

std::vector<RefPtr<IHTMLElement>> IHTMLElement::get_children() const {
  std::vector<RefPtr<IHTMLElement>> elements;
  for (const HtmlNode& child : children_) {
    if (child.element) elements.push_back(child.element);
  }
  return elements;
}

void IHTMLElement::NotifyChanged() {
  if (document_ && HtmlTree::IsConnected(*this)) HtmlTree::Notify(*document_, *this);
}
