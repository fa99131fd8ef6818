#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "framework/cstring.h"
#include "framework/ref_ptr.h"
#include "htmlview/html_element.h"
#include "htmlview/html_node_table.h"

// An in-process HTML document: an HTML element with HEAD and BODY, read and
// changed synchronously on the user-interface thread.
class IHTMLDocument {
 public:
  using ChangeListener = std::function<void(IHTMLElement& changed)>;

  static RefPtr<IHTMLDocument> Create();  // an empty page
  IHTMLDocument(const IHTMLDocument&) = delete;
  IHTMLDocument& operator=(const IHTMLDocument&) = delete;

  unsigned long AddRef();
  unsigned long Release();

  // Parses a whole page in place of the current content; the listener hears of
  // the new HTML element.
  void Load(const CString& html);
  // The first element in document order whose id is exactly `id`.
  RefPtr<IHTMLElement> getElementById(const wchar_t* id) const;
  // Null for a name that is not a tag name. The element is detached until inserted.
  RefPtr<IHTMLElement> createElement(const wchar_t* tag);
  RefPtr<IHTMLElement> get_body() const;
  CString get_title() const;  // white space trimmed and collapsed
  // An element of this document's tree; null for removed elements and unknown ids.
  RefPtr<IHTMLElement> FindByNodeId(uint64_t id) const;

  // Called after every change of an element in the tree with the element whose
  // subtree must be shown again. An empty function clears it.
  void SetChangeListener(ChangeListener listener);
  // Live state of an INPUT as the view reports it; the listener is not called.
  void SetFormState(uint64_t node_id, std::optional<bool> checked, std::optional<CString> value);

 private:
  friend class HtmlTree;

  IHTMLDocument();
  ~IHTMLDocument();

  unsigned long references_ = 0;
  HtmlNodeTable elements_;  // every live element made here
  RefPtr<IHTMLElement> root_;
  ChangeListener listener_;
};
