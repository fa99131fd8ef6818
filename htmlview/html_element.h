#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "framework/cstring.h"
#include "framework/ref_ptr.h"
#include "htmlview/html_memory.h"

class IHTMLDocument;
struct HtmlAttribute;
struct HtmlNode;

// An element of an in-process HTML document. Reference counted: the tree holds
// its children, a child knows its parent without owning it, and an element
// taken out of the tree stays readable for as long as someone holds it.
// User-interface thread only.
class IHTMLElement {
 public:
  IHTMLElement(const IHTMLElement&) = delete;
  IHTMLElement& operator=(const IHTMLElement&) = delete;

  unsigned long AddRef();
  unsigned long Release();

  CString get_tagName() const;  // upper case, e.g. L"TD"
  CString get_id() const;       // empty when none

  CString get_innerHTML() const;
  void put_innerHTML(std::wstring_view html);  // parsed at once
  void put_innerHTML(const CString& html) { put_innerHTML(std::wstring_view(html.str())); }
  void put_innerHTML(const std::wstring& html) { put_innerHTML(std::wstring_view(html)); }
  void put_innerHTML(const wchar_t* html) { put_innerHTML(CString(html)); }
  CString get_innerText() const;
  void put_innerText(const CString& text);  // shown as text, never parsed

  // Attribute names are compared without regard to case. On an INPUT, "checked"
  // reads L"true" or L"false" (the live state; setting L"false" or L"0" clears it,
  // any other value sets it) and "value" reads the live value.
  bool hasAttribute(const wchar_t* name) const;
  CString getAttribute(const wchar_t* name) const;  // empty when absent
  void setAttribute(const wchar_t* name, const CString& value);
  void removeAttribute(const wchar_t* name);

  RefPtr<IHTMLElement> get_parentElement() const;  // null at the top or when detached
  // where: L"beforeBegin", L"afterBegin", L"beforeEnd" or L"afterEnd". An element
  // already in a tree is moved. False when the place does not exist, the element
  // belongs to another document, or the move would put it inside itself.
  bool insertAdjacentElement(const wchar_t* where, IHTMLElement* element);
  std::vector<RefPtr<IHTMLElement>> get_children() const;

  // TABLE: the rows of its THEAD, then of its TBODY (and its own TR), then of its TFOOT.
  std::vector<RefPtr<IHTMLElement>> get_rows() const;
  std::vector<RefPtr<IHTMLElement>> get_cells() const;  // TR: its TD and TH
  long get_cellIndex() const;                           // TD/TH: index in its row, else -1
  // TABLE: the row at index `from` becomes the row at index `to`; false when either is
  // out of range.
  bool moveRow(long from, long to);
  // TABLE: puts the `order.size()` rows from index `first` in the order given, each
  // named by its present index, leaving the table as moveRow would, called for each
  // in turn with the index it is to take. The rows that had to move go to `moved`
  // (when given) in the new order. False, with nothing changed, when `order` does not
  // name each of those rows once.
  bool placeRows(long first, const std::vector<long>& order,
                 std::vector<RefPtr<IHTMLElement>>* moved = nullptr);

  uint64_t GetNodeId() const { return node_id_; }           // never reused, in any document
  IHTMLDocument* GetDocument() const { return document_; }  // null once the document is gone

 private:
  friend class HtmlTree;

  IHTMLElement(IHTMLDocument* document, std::wstring tag, uint64_t node_id);
  ~IHTMLElement();

  static void* operator new(std::size_t bytes) { return html_memory::Allocate(bytes); }
  static void operator delete(void* block, std::size_t bytes) { html_memory::Free(block, bytes); }

  // Tells the document's listener that this element's subtree changed.
  void NotifyChanged();
  bool IsTag(const wchar_t* tag) const { return tag_ == tag; }
  bool IsVoid() const;

  unsigned long references_ = 0;
  IHTMLDocument* document_;
  IHTMLElement* parent_ = nullptr;
  uint64_t node_id_;
  std::wstring tag_;    // ASCII lower case
  unsigned tag_flags_;  // html_tags::FlagsOf(tag_)
  std::vector<HtmlAttribute, HtmlAllocator<HtmlAttribute>> attributes_;
  std::vector<HtmlNode, HtmlAllocator<HtmlNode>> children_;
};

// HTML text of an element with its children (outer) or of its children alone (inner).
// With node ids every element carries data-qe-node="<GetNodeId()>".
// The text is in the documents' own storage, as is the page the view sends.
HtmlString SerializeOuterHtml(const IHTMLElement& element, bool with_node_ids);
HtmlString SerializeInnerHtml(const IHTMLElement& element, bool with_node_ids);
