#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "htmlview/html_tree.h"

struct HtmlToken {
  enum class Type { kText, kStartTag, kEndTag, kComment, kDoctype };
  Type type = Type::kText;
  std::wstring name;          // tag name, ASCII lower case
  HtmlString data;            // text or comment, references decoded
  HtmlAttributes attributes;  // start tags; the first of equal names wins
};

// Splits HTML text into tokens. The content of SCRIPT and STYLE is text up to
// their end tag; TITLE and TEXTAREA likewise, with references decoded.
class HtmlTokenizer {
 public:
  // `context_tag`: the element whose content the text is (its kind of content
  // applies from the start); empty for a whole page. The input must outlive
  // the tokenizer.
  explicit HtmlTokenizer(std::wstring_view input, std::wstring_view context_tag = {});
  HtmlTokenizer(const HtmlTokenizer&) = delete;
  HtmlTokenizer& operator=(const HtmlTokenizer&) = delete;

  // False at the end of the input.
  bool Next(HtmlToken& token);

 private:
  enum class Content { kData, kRawText, kEscapableRawText };

  void EnterContentOf(std::wstring_view tag);
  bool NextInData(HtmlToken& token);
  bool NextInRawText(HtmlToken& token);
  // A '<' that starts a tag, a comment or a doctype.
  bool StartsMarkup(size_t at) const;
  // Reads the markup at pos_; false when it gives no token.
  bool ReadMarkup(HtmlToken& token);
  bool ReadTag(HtmlToken& token, bool end_tag);
  bool ReadAttributes(HtmlAttributes* attributes);
  void ReadAttributeValue(HtmlString& value);
  void ReadBogusComment(HtmlToken& token, size_t data_start);
  // Appends input_[from, to) to out, decoding references when asked.
  void AppendText(size_t from, size_t to, bool decode, HtmlString& out) const;
  size_t FindRawTextEnd() const;

  std::wstring_view input_;
  std::wstring with_nul_replaced_;  // the input, when it holds U+0000
  size_t pos_ = 0;
  Content content_ = Content::kData;
  std::wstring end_tag_;  // the tag whose end tag ends raw text; empty: none does
  HtmlAttributes ignored_attributes_;
};
