/*
 * Writes an element tree back out as HTML text. WalkChildren takes the Serializer as its visitor:
 * Open writes a start tag and tells whether content and an end tag follow, Node writes a text or a
 * comment, and Close writes the end tag. The whole result gathers in out_, which Take moves out at
 * the end, so a Serializer serves one run. How a text is escaped depends on the element it stands
 * in.
 */
#include <string>
#include <string_view>

#include "htmlview/html_element.h"
#include "htmlview/html_memory.h"
#include "htmlview/html_tags.h"
#include "htmlview/html_tree.h"

namespace {

constexpr std::wstring_view kNodeIdAttribute = L"data-qe-node";

// Null means that the character stands for itself. Attribute values are written between double
// quotes, so a '"' needs a reference there but not in text.
const wchar_t* EscapeOf(wchar_t c, bool in_attribute) {
  switch (c) {
    case L'&':
      return L"&amp;";
    case L'<':
      return L"&lt;";
    case L'>':
      return L"&gt;";
    case 0xA0:
      return L"&nbsp;";
    case L'"':
      return in_attribute ? L"&quot;" : nullptr;
    default:
      return nullptr;
  }
}

// Copies the runs between escaped characters whole; `plain` is the start of the run not yet
// written. For "a<b" it writes "a" and "&lt;", sets `plain` to 2, and the last append adds "b".
void AppendEscaped(HtmlString& out, std::wstring_view text, bool in_attribute) {
  size_t plain = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t* escape = EscapeOf(text[i], in_attribute);
    if (!escape) continue;
    out.append(text.substr(plain, i - plain));
    out.append(escape);
    plain = i + 1;
  }
  out.append(text.substr(plain));
}

// Script and style text goes out as it is, except that inside a larger piece of
// HTML an end tag of its own element is broken up ("<\/script>"), so that the
// text cannot end early.
void AppendRawText(HtmlString& out, std::wstring_view text, std::wstring_view tag) {
  size_t plain = 0;
  for (size_t at = text.find(L"</"); at != std::wstring_view::npos; at = text.find(L"</", at + 1)) {
    size_t after = at + 2 + tag.size();
    // A name that reaches the end of the text has no delimiter after it, so it is no end tag yet.
    if (after >= text.size() || !html_tags::EqualsNoCase(text.substr(at + 2, tag.size()), tag)) {
      continue;
    }
    wchar_t delimiter = text[after];
    if (!html_tags::IsAsciiWhitespace(delimiter) && delimiter != L'/' && delimiter != L'>')
      continue;
    // The cut falls between '<' and '/': "x</script>" gives "x<", then the backslash, then
    // "/script>".
    out.append(text.substr(plain, at + 1 - plain));
    out.append(L"\\");
    plain = at + 1;
  }
  out.append(text.substr(plain));
}

class Serializer {
 public:
  // `inner_of`: the element whose content alone is serialized, if any.
  Serializer(bool with_node_ids, const IHTMLElement* inner_of)
      : with_node_ids_(with_node_ids), inner_of_(inner_of) {}

  bool Open(const IHTMLElement& element) {
    const std::wstring& tag = HtmlTree::Tag(element);
    out_ += L'<';
    out_ += tag;
    for (const HtmlAttribute& attribute : HtmlTree::Attributes(element)) {
      // An attribute of this name in the tree is left out, as the element's present id is written
      // below; otherwise the name would appear twice.
      if (with_node_ids_ && attribute.name == kNodeIdAttribute) continue;
      AppendAttribute(attribute.name, attribute.value);
    }
    if (with_node_ids_) AppendAttribute(kNodeIdAttribute, std::to_wstring(element.GetNodeId()));
    out_ += L'>';
    return !(HtmlTree::TagFlags(element) & html_tags::kVoid);
  }

  void Node(const HtmlNode& node, const IHTMLElement& parent) {
    const std::wstring& parent_tag = HtmlTree::Tag(parent);
    const bool raw_text = HtmlTree::TagFlags(parent) & html_tags::kRawText;
    if (node.kind == HtmlNode::Kind::kComment) {
      out_ += L"<!--";
      out_ += node.text;
      out_ += L"-->";
    } else if (&parent == inner_of_ && raw_text) {
      // No end tag is written around this content, so the text goes out unchanged.
      out_ += node.text;
    } else if (raw_text) {
      AppendRawText(out_, node.text, parent_tag);
    } else {
      AppendEscaped(out_, node.text, false);
    }
  }

  void Close(const IHTMLElement& element) {
    out_ += L"</";
    out_ += HtmlTree::Tag(element);
    out_ += L'>';
  }

  HtmlString Take() { return std::move(out_); }

 private:
  void AppendAttribute(std::wstring_view name, std::wstring_view value) {
    out_ += L' ';
    out_ += name;
    out_ += L"=\"";
    AppendEscaped(out_, value, true);
    out_ += L'"';
  }

  bool with_node_ids_;
  const IHTMLElement* inner_of_;
  HtmlString out_;
};

}  // namespace

HtmlString SerializeOuterHtml(const IHTMLElement& element, bool with_node_ids) {
  Serializer serializer(with_node_ids, nullptr);
  if (serializer.Open(element)) {
    WalkChildren(element, serializer);
    serializer.Close(element);
  }
  return serializer.Take();
}

HtmlString SerializeInnerHtml(const IHTMLElement& element, bool with_node_ids) {
  Serializer serializer(with_node_ids, &element);
  WalkChildren(element, serializer);
  return serializer.Take();
}
