/*
 * Holds one page as a tree of reference-counted elements under a single HTML root and answers
 * lookups against it. Create loads an empty page at once, so the lookups may dereference root_
 * without a null check. Load builds a new tree aside, puts it in root_ and then notifies, while
 * elements_ finds elements by node id, including ones outside the tree. SetFormState writes what
 * the view reports straight into attributes and sends no notice.
 */
#include "htmlview/html_document.h"

#include "htmlview/html_tags.h"
#include "htmlview/html_tree.h"
#include "htmlview/html_tree_builder.h"

namespace {

IHTMLElement* ChildByTag(const IHTMLElement& parent, const wchar_t* tag) {
  for (const HtmlNode& child : HtmlTree::Children(parent)) {
    if (child.element && HtmlTree::Tag(*child.element) == tag) return child.element.Get();
  }
  return nullptr;
}

std::wstring CollapseWhitespace(std::wstring_view text) {
  std::wstring collapsed;
  bool pending_space = false;
  for (wchar_t c : text) {
    if (html_tags::IsAsciiWhitespace(c)) {
      // Space before the first kept character is dropped, and a run at the end stays pending and
      // is never written: "  a \n b " becomes "a b".
      pending_space = !collapsed.empty();
      continue;
    }
    if (pending_space) collapsed += L' ';
    pending_space = false;
    collapsed += c;
  }
  return collapsed;
}

}  // namespace

RefPtr<IHTMLDocument> IHTMLDocument::Create() {
  RefPtr<IHTMLDocument> document(new IHTMLDocument());
  document->Load(L"");
  return document;
}

IHTMLDocument::IHTMLDocument() = default;

IHTMLDocument::~IHTMLDocument() {
  // Elements held elsewhere can outlive the document. Each must forget it first, or its destructor
  // would call Unregister on a document that is gone.
  elements_.ForEach([](IHTMLElement& element) { HtmlTree::ForgetDocument(element); });
}

unsigned long IHTMLDocument::AddRef() { return ++references_; }

unsigned long IHTMLDocument::Release() {
  if (--references_ > 0) return references_;
  delete this;
  return 0;
}

void IHTMLDocument::Load(const CString& html) {
  RefPtr<IHTMLElement> root = HtmlTree::NewElement(this, L"html");
  RefPtr<IHTMLElement> head = HtmlTree::NewElement(this, L"head");
  RefPtr<IHTMLElement> body = HtmlTree::NewElement(this, L"body");
  HtmlTree::AppendElement(*root, head);
  HtmlTree::AppendElement(*root, body);
  ParseDocument(*root, *head, *body, html.str());
  // The old tree is let go only here, so lookups see either the old page or the finished new one.
  root_ = root;
  HtmlTree::Notify(*this, *root);
}

RefPtr<IHTMLElement> IHTMLDocument::getElementById(const wchar_t* id) const {
  if (!id || !*id) return nullptr;
  return RefPtr<IHTMLElement>(FindElement(*root_, [id](const IHTMLElement& element) {
    const HtmlString* value = HtmlTree::FindAttribute(element, L"id");
    return value && *value == id;
  }));
}

RefPtr<IHTMLElement> IHTMLDocument::createElement(const wchar_t* tag) {
  if (!tag || !html_tags::IsValidTagName(tag)) return nullptr;
  return HtmlTree::NewElement(this, html_tags::AsciiLower(tag));
}

RefPtr<IHTMLElement> IHTMLDocument::get_body() const {
  return RefPtr<IHTMLElement>(ChildByTag(*root_, L"body"));
}

CString IHTMLDocument::get_title() const {
  IHTMLElement* title = FindElement(
      *root_, [](const IHTMLElement& element) { return HtmlTree::Tag(element) == L"title"; });
  return title ? CString(CollapseWhitespace(title->get_innerText().str())) : CString();
}

RefPtr<IHTMLElement> IHTMLDocument::FindByNodeId(uint64_t id) const {
  IHTMLElement* found = elements_.Find(id);
  // The table also knows detached elements, which must not be found.
  if (!found || !HtmlTree::IsConnected(*found)) return nullptr;
  return RefPtr<IHTMLElement>(found);
}

void IHTMLDocument::SetChangeListener(ChangeListener listener) { listener_ = std::move(listener); }

void IHTMLDocument::SetFormState(uint64_t node_id, std::optional<bool> checked,
                                 std::optional<CString> value) {
  RefPtr<IHTMLElement> input = FindByNodeId(node_id);
  // The view may name an element that has since left the tree; such a report is dropped.
  if (!input || HtmlTree::Tag(*input) != L"input") return;
  if (checked && *checked) HtmlTree::SetAttribute(*input, L"checked", L"");
  if (checked && !*checked) HtmlTree::RemoveAttribute(*input, L"checked");
  if (value) HtmlTree::SetAttribute(*input, L"value", value->str());
}
