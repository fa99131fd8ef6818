#pragma once

// The tree's insides, for the parser, the serializer and the document.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/ref_ptr.h"
#include "htmlview/html_document.h"
#include "htmlview/html_element.h"
#include "htmlview/html_memory.h"

struct HtmlAttribute {
  HtmlString name;  // ASCII lower case
  HtmlString value;
};

// One child of an element: an element, a run of text or a comment.
struct HtmlNode {
  enum class Kind { kElement, kText, kComment };
  Kind kind;
  RefPtr<IHTMLElement> element;  // kElement
  HtmlString text;               // kText, kComment
};

using HtmlNodes = std::vector<HtmlNode, HtmlAllocator<HtmlNode>>;
using HtmlAttributes = std::vector<HtmlAttribute, HtmlAllocator<HtmlAttribute>>;

class HtmlTree {
 public:
  // A new detached element; `document` may be null (an element whose document is gone).
  static RefPtr<IHTMLElement> NewElement(IHTMLDocument* document, std::wstring tag);

  static const std::wstring& Tag(const IHTMLElement& element) { return element.tag_; }
  static unsigned TagFlags(const IHTMLElement& element) { return element.tag_flags_; }
  static const HtmlNodes& Children(const IHTMLElement& element) { return element.children_; }
  static const HtmlAttributes& Attributes(const IHTMLElement& element) {
    return element.attributes_;
  }
  static const HtmlString* FindAttribute(const IHTMLElement& element, std::wstring_view name);
  // Sets or replaces; the name must be ASCII lower case.
  static void SetAttribute(IHTMLElement& element, std::wstring_view name, std::wstring_view value);
  static bool RemoveAttribute(IHTMLElement& element, std::wstring_view name);
  // Gives a new element its attributes, of distinct names.
  static void TakeAttributes(IHTMLElement& element, HtmlAttributes attributes) {
    element.attributes_ = std::move(attributes);
  }
  // Adds the attributes the element does not have yet.
  static void MergeAttributes(IHTMLElement& element, const HtmlAttributes& attributes);

  static void AppendElement(IHTMLElement& parent, RefPtr<IHTMLElement> child);
  static void AppendText(IHTMLElement& parent, std::wstring_view text);  // joins a text before it
  static void AppendComment(IHTMLElement& parent, std::wstring_view text);
  static void InsertElement(IHTMLElement& parent, size_t index, RefPtr<IHTMLElement> child);
  // Takes the element out of its parent's children; nothing when it has no parent.
  static void Detach(IHTMLElement& element);
  static void RemoveChildren(IHTMLElement& parent);
  // Index of `child` among the children of its parent.
  static size_t IndexInParent(const IHTMLElement& child);

  // In the document's tree (not detached, not below a detached element).
  static bool IsConnected(const IHTMLElement& element);
  static void Unregister(IHTMLDocument& document, uint64_t node_id);
  static void ForgetDocument(IHTMLElement& element) { element.document_ = nullptr; }
  static void Notify(const IHTMLDocument& document, IHTMLElement& changed);
};

// Each element of the subtree at `top`, `top` first, in document order, until
// `match` returns true; that element, or null.
template <typename Match>
IHTMLElement* FindElement(const IHTMLElement& top, Match match) {
  std::vector<const IHTMLElement*> pending{&top};
  while (!pending.empty()) {
    const IHTMLElement* element = pending.back();
    pending.pop_back();
    if (match(*element)) return const_cast<IHTMLElement*>(element);
    const HtmlNodes& children = HtmlTree::Children(*element);
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
      if (child->kind == HtmlNode::Kind::kElement) pending.push_back(child->element.Get());
    }
  }
  return nullptr;
}

// Walks the subtree below `top` in document order: visitor.Open(element) before
// an element's children (false: skip them and the Close), visitor.Node(node,
// parent) for a text or a comment, visitor.Close(element) after its children.
template <typename Visitor>
void WalkChildren(const IHTMLElement& top, Visitor& visitor) {
  struct Frame {
    const IHTMLElement* element;
    size_t next;
  };
  std::vector<Frame> frames{{&top, 0}};
  while (!frames.empty()) {
    Frame& frame = frames.back();
    const HtmlNodes& children = HtmlTree::Children(*frame.element);
    if (frame.next == children.size()) {
      const IHTMLElement* done = frame.element;
      frames.pop_back();
      if (!frames.empty()) visitor.Close(*done);
      continue;
    }
    const HtmlNode& child = children[frame.next++];
    if (child.kind != HtmlNode::Kind::kElement) {
      visitor.Node(child, *frame.element);
    } else if (visitor.Open(*child.element)) {
      frames.push_back({child.element.Get(), 0});
    }
  }
}
