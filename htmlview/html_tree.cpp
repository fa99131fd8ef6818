/*
 * Makes elements and edits their attributes and child lists, keeping two links in step: a parent's
 * child list holds a reference to each child element, and the child's parent_ points back.
 * AppendElement goes through InsertElement, while Detach and RemoveChildren undo both links. None
 * of the edits calls Notify, so reporting a change is left to the caller.
 */
#include "htmlview/html_tree.h"

#include <algorithm>
#include <atomic>

#include "htmlview/html_tags.h"

namespace {

// Shared by all documents: a click sent from a page that has since been
// replaced must find nothing, not the new page's element of the same number.
std::atomic<uint64_t> next_node_id{1};

}  // namespace

// Without a document the element gets number 0 and is not registered; the counter starts at 1,
// which keeps 0 apart from the numbers given out. Relaxed order is enough, since only the
// uniqueness of the number matters.
RefPtr<IHTMLElement> HtmlTree::NewElement(IHTMLDocument* document, std::wstring tag) {
  uint64_t node_id = document ? next_node_id.fetch_add(1, std::memory_order_relaxed) : 0;
  RefPtr<IHTMLElement> element(new IHTMLElement(document, std::move(tag), node_id));
  if (document) document->elements_.Add(node_id, element.Get());
  return element;
}

const HtmlString* HtmlTree::FindAttribute(const IHTMLElement& element, std::wstring_view name) {
  for (const HtmlAttribute& attribute : element.attributes_) {
    if (html_tags::EqualsNoCase(attribute.name, name)) return &attribute.value;
  }
  return nullptr;
}

void HtmlTree::SetAttribute(IHTMLElement& element, std::wstring_view name,
                            std::wstring_view value) {
  for (HtmlAttribute& attribute : element.attributes_) {
    if (attribute.name == name) {
      attribute.value = value;
      return;
    }
  }
  element.attributes_.push_back({HtmlString(name), HtmlString(value)});
}

bool HtmlTree::RemoveAttribute(IHTMLElement& element, std::wstring_view name) {
  return std::erase_if(element.attributes_, [name](const HtmlAttribute& attribute) {
           return html_tags::EqualsNoCase(attribute.name, name);
         }) > 0;
}

void HtmlTree::MergeAttributes(IHTMLElement& element, const HtmlAttributes& attributes) {
  for (const HtmlAttribute& attribute : attributes) {
    // Checked against the growing list, so the value already there wins: class=a merged with
    // class=b and id=x leaves class=a and id=x.
    if (!FindAttribute(element, attribute.name)) element.attributes_.push_back(attribute);
  }
}

void HtmlTree::AppendElement(IHTMLElement& parent, RefPtr<IHTMLElement> child) {
  InsertElement(parent, parent.children_.size(), std::move(child));
}

void HtmlTree::AppendText(IHTMLElement& parent, std::wstring_view text) {
  if (text.empty()) return;
  HtmlNodes& children = parent.children_;
  if (!children.empty() && children.back().kind == HtmlNode::Kind::kText) {
    children.back().text += text;
  } else {
    children.push_back({HtmlNode::Kind::kText, nullptr, HtmlString(text)});
  }
}

void HtmlTree::AppendComment(IHTMLElement& parent, std::wstring_view text) {
  parent.children_.push_back({HtmlNode::Kind::kComment, nullptr, HtmlString(text)});
}

// The index runs from 0 to the child count, which appends. The child must have no parent yet,
// because an old parent's list would keep its entry.
void HtmlTree::InsertElement(IHTMLElement& parent, size_t index, RefPtr<IHTMLElement> child) {
  child->parent_ = &parent;
  auto at = parent.children_.begin() + static_cast<std::ptrdiff_t>(index);
  parent.children_.insert(at, {HtmlNode::Kind::kElement, std::move(child), {}});
}

void HtmlTree::Detach(IHTMLElement& element) {
  IHTMLElement* parent = element.parent_;
  if (!parent) return;
  size_t index = IndexInParent(element);
  // The index is looked up before this because IndexInParent reads parent_. The erase may drop the
  // last reference, so the element is not touched after it.
  element.parent_ = nullptr;
  parent->children_.erase(parent->children_.begin() + static_cast<std::ptrdiff_t>(index));
}

void HtmlTree::RemoveChildren(IHTMLElement& parent) {
  HtmlNodes children;
  // The parent's list is empty from here on; the old children are released only when the local
  // list goes out of scope, with parent_ already cleared.
  children.swap(parent.children_);
  for (HtmlNode& child : children) {
    if (child.element) child.element->parent_ = nullptr;
  }
}

// The child must have a parent. Text and comment nodes hold a null element and so never match.
size_t HtmlTree::IndexInParent(const IHTMLElement& child) {
  const HtmlNodes& siblings = child.parent_->children_;
  auto found = std::find_if(siblings.begin(), siblings.end(), [&child](const HtmlNode& node) {
    return node.element.Get() == &child;
  });
  return static_cast<size_t>(found - siblings.begin());
}

bool HtmlTree::IsConnected(const IHTMLElement& element) {
  if (!element.document_) return false;
  const IHTMLElement* top = &element;
  while (top->parent_) top = top->parent_;
  return top == element.document_->root_.Get();
}

void HtmlTree::Unregister(IHTMLDocument& document, uint64_t node_id) {
  document.elements_.Remove(node_id);
}

void HtmlTree::Notify(const IHTMLDocument& document, IHTMLElement& changed) {
  if (document.listener_) document.listener_(changed);
}
