/*
 * Cuts HTML text into tokens: tags, texts, comments and doctypes. Next is called until it returns
 * false; each call moves pos_ forward through the input and fills the caller's token. content_
 * chooses the reader: in data, markup and text alternate, while after the start tag of a script,
 * style, title or textarea everything is text until the end tag named in end_tag_. Malformed input
 * raises no error but is read as text, turned into a comment or dropped. The tokenizer views the
 * input without copying it, unless it contains NUL characters, so the input must outlive it.
 */
#include "htmlview/html_tokenizer.h"

#include <algorithm>

#include "htmlview/html_entities.h"
#include "htmlview/html_tags.h"

using html_tags::AsciiLower;
using html_tags::IsAsciiWhitespace;

namespace {

bool IsAsciiLetter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }

bool HasAttribute(const HtmlAttributes& attributes, const HtmlString& name) {
  for (const HtmlAttribute& attribute : attributes) {
    if (attribute.name == name) return true;
  }
  return false;
}

}  // namespace

HtmlTokenizer::HtmlTokenizer(std::wstring_view input, std::wstring_view context_tag)
    : input_(input) {
  if (input_.find(L'\0') != std::wstring_view::npos) {
    with_nul_replaced_ = input;
    std::replace(with_nul_replaced_.begin(), with_nul_replaced_.end(), L'\0', L'\xFFFD');
    // From here on input_ views the member copy, whose length and positions are those of the
    // original.
    input_ = with_nul_replaced_;
  }
  // The content of a script, style, title or textarea given as a whole is text
  // to the end: no end tag of its own was opened in it.
  EnterContentOf(context_tag);
  // With an empty end_tag_ FindRawTextEnd reports no end, so the first text takes in the whole
  // input.
  end_tag_.clear();
}

// The token means something only after true: when the input ends inside a tag, attributes already
// read may remain in it.
bool HtmlTokenizer::Next(HtmlToken& token) {
  token.name.clear();
  token.data.clear();
  token.attributes.clear();
  while (pos_ < input_.size()) {
    bool produced = content_ == Content::kData ? NextInData(token) : NextInRawText(token);
    // A reader may use up input, or just change content_, without giving a token; the loop then
    // reads on.
    if (produced) return true;
  }
  return false;
}

void HtmlTokenizer::EnterContentOf(std::wstring_view tag) {
  unsigned flags = html_tags::FlagsOf(tag);
  if (flags & html_tags::kRawText) {
    content_ = Content::kRawText;
  } else if (flags & html_tags::kEscapableRawText) {
    content_ = Content::kEscapableRawText;
  } else {
    return;
  }
  // `tag` must be in lower case for the flags to be found; the end tag itself is matched in either
  // case.
  end_tag_ = tag;
}

bool HtmlTokenizer::NextInData(HtmlToken& token) {
  size_t start = pos_;
  // When this fails, the character at `start` is text even if it is '<', so the search begins one
  // after it. "a < b" comes out as one text.
  if (StartsMarkup(start)) return ReadMarkup(token);
  // Text up to the next markup; a '<' that starts none is text.
  pos_ = input_.find(L'<', start + 1);
  while (pos_ != std::wstring_view::npos && !StartsMarkup(pos_)) pos_ = input_.find(L'<', pos_ + 1);
  if (pos_ == std::wstring_view::npos) pos_ = input_.size();
  token.type = HtmlToken::Type::kText;
  AppendText(start, pos_, true, token.data);
  return true;
}

bool HtmlTokenizer::StartsMarkup(size_t at) const {
  if (input_[at] != L'<' || at + 1 >= input_.size()) return false;
  wchar_t next = input_[at + 1];
  // "</" needs a third character because ReadMarkup looks at it; at the very end of the input "</"
  // is text.
  return IsAsciiLetter(next) || next == L'!' || next == L'?' ||
         (next == L'/' && at + 2 < input_.size());
}

bool HtmlTokenizer::NextInRawText(HtmlToken& token) {
  size_t end = FindRawTextEnd();
  bool escapable = content_ == Content::kEscapableRawText;
  // The end tag is next, so nothing is left to give as text. pos_ stays, and Next reads the tag as
  // data. For "<script>a</script>" this happens on the call after the one that returned "a".
  if (end == pos_) {
    content_ = Content::kData;
    return false;
  }
  // Without an end tag the rest of the input is text.
  if (end == std::wstring_view::npos) {
    end = input_.size();
    content_ = Content::kData;
  }
  token.type = HtmlToken::Type::kText;
  AppendText(pos_, end, escapable, token.data);
  pos_ = end;
  return true;
}

size_t HtmlTokenizer::FindRawTextEnd() const {
  if (end_tag_.empty()) return std::wstring_view::npos;
  for (size_t at = input_.find(L"</", pos_); at != std::wstring_view::npos;
       at = input_.find(L"</", at + 1)) {
    size_t after = at + 2 + end_tag_.size();
    // A later "</" would have even less room for the name and its delimiter, so the search can
    // stop.
    if (after >= input_.size()) return std::wstring_view::npos;
    wchar_t delimiter = input_[after];
    // The name must end here: "</scripts>" does not close a script.
    if (!IsAsciiWhitespace(delimiter) && delimiter != L'/' && delimiter != L'>') continue;
    if (html_tags::EqualsNoCase(input_.substr(at + 2, end_tag_.size()), end_tag_)) {
      return at;
    }
  }
  return std::wstring_view::npos;
}

bool HtmlTokenizer::ReadMarkup(HtmlToken& token) {
  wchar_t next = input_[pos_ + 1];
  if (IsAsciiLetter(next)) return ReadTag(token, false);
  if (next == L'/') {
    wchar_t after = input_[pos_ + 2];
    if (IsAsciiLetter(after)) return ReadTag(token, true);
    // "</>" is skipped and gives no token.
    if (after == L'>') {
      pos_ += 3;
      return false;
    }
    ReadBogusComment(token, pos_ + 2);
    return true;
  }
  if (next == L'?') {
    // The '?' stays in the data: "<?xml?>" becomes a comment with the text "?xml?".
    ReadBogusComment(token, pos_ + 1);
    return true;
  }
  std::wstring_view rest = input_.substr(pos_);
  if (rest.starts_with(L"<!--")) {
    size_t end = input_.find(L"-->", pos_ + 4);
    if (end == std::wstring_view::npos) end = input_.size();
    token.type = HtmlToken::Type::kComment;
    token.data.assign(input_.substr(pos_ + 4, end - (pos_ + 4)));
    // An unclosed comment runs to the end of the input, where end + 3 would pass it.
    pos_ = std::min(end + 3, input_.size());
    return true;
  }
  // Nine characters are "<!" and the seven of the name. What follows up to '>' is dropped.
  if (rest.size() >= 9 && html_tags::EqualsNoCase(rest.substr(2, 7), L"doctype")) {
    size_t end = input_.find(L'>', pos_);
    pos_ = end == std::wstring_view::npos ? input_.size() : end + 1;
    token.type = HtmlToken::Type::kDoctype;
    return true;
  }
  ReadBogusComment(token, pos_ + 2);
  return true;
}

void HtmlTokenizer::ReadBogusComment(HtmlToken& token, size_t data_start) {
  size_t end = input_.find(L'>', data_start);
  if (end == std::wstring_view::npos) end = input_.size();
  token.type = HtmlToken::Type::kComment;
  token.data.assign(input_.substr(data_start, end - data_start));
  pos_ = std::min(end + 1, input_.size());
}

bool HtmlTokenizer::ReadTag(HtmlToken& token, bool end_tag) {
  size_t start = pos_ + (end_tag ? 2 : 1);
  size_t end = start;
  while (end < input_.size() && !IsAsciiWhitespace(input_[end]) && input_[end] != L'/' &&
         input_[end] != L'>') {
    ++end;
  }
  pos_ = end;
  // Attributes of an end tag must still be read to find its '>', but they go to a scratch list and
  // not to the token.
  HtmlAttributes* attributes = end_tag ? &ignored_attributes_ : &token.attributes;
  attributes->clear();
  if (!ReadAttributes(attributes)) return false;  // the input ended inside the tag: dropped
  token.type = end_tag ? HtmlToken::Type::kEndTag : HtmlToken::Type::kStartTag;
  token.name = AsciiLower(input_.substr(start, end - start));
  // Takes effect from the next call on, when pos_ stands just after the '>'.
  if (!end_tag) EnterContentOf(token.name);
  return true;
}

// Reads up to and including the closing '>'; false means that the input ended first. A '/' between
// attributes is passed over, so "<br/>" gives the same token as "<br>".
bool HtmlTokenizer::ReadAttributes(HtmlAttributes* attributes) {
  auto skip_whitespace = [this] {
    while (pos_ < input_.size() && IsAsciiWhitespace(input_[pos_])) ++pos_;
  };
  for (;;) {
    skip_whitespace();
    if (pos_ >= input_.size()) return false;
    if (input_[pos_] == L'>') {
      ++pos_;
      return true;
    }
    if (input_[pos_] == L'/') {
      ++pos_;
      continue;
    }
    // Taking one character unconditionally also makes sure that each round moves forward.
    size_t name_start = pos_++;  // a leading '=' belongs to the name
    while (pos_ < input_.size() && !IsAsciiWhitespace(input_[pos_]) && input_[pos_] != L'/' &&
           input_[pos_] != L'>' && input_[pos_] != L'=') {
      ++pos_;
    }
    HtmlAttribute attribute;
    attribute.name = input_.substr(name_start, pos_ - name_start);
    for (wchar_t& c : attribute.name) c = html_tags::AsciiLower(c);
    skip_whitespace();
    // White space may stand on both sides of the '='. Without one the value stays empty, and pos_
    // is already at the next attribute.
    if (pos_ < input_.size() && input_[pos_] == L'=') {
      ++pos_;
      skip_whitespace();
      ReadAttributeValue(attribute.value);
    }
    // The first of several attributes with one name wins; the value of a later one has been read
    // past and is dropped.
    if (!HasAttribute(*attributes, attribute.name)) attributes->push_back(std::move(attribute));
  }
}

void HtmlTokenizer::ReadAttributeValue(HtmlString& value) {
  if (pos_ >= input_.size()) return;
  wchar_t quote = input_[pos_];
  if (quote == L'"' || quote == L'\'') {
    size_t end = input_.find(quote, pos_ + 1);
    if (end == std::wstring_view::npos) {
      // An unclosed quote swallows the rest of the input, so ReadAttributes returns false and the
      // tag is dropped.
      pos_ = input_.size();
      return;
    }
    AppendText(pos_ + 1, end, true, value);
    pos_ = end + 1;
    return;
  }
  // A '/' does not end an unquoted value: "href=a/b" keeps all of "a/b".
  size_t start = pos_;
  while (pos_ < input_.size() && !IsAsciiWhitespace(input_[pos_]) && input_[pos_] != L'>') ++pos_;
  AppendText(start, pos_, true, value);
}

void HtmlTokenizer::AppendText(size_t from, size_t to, bool decode, HtmlString& out) const {
  // Cut at `to`, so that a reference is not read beyond the range, but not at `from`, so that
  // positions stay those of input_.
  std::wstring_view text = input_.substr(0, to);
  while (from < to) {
    size_t amp = decode ? text.find(L'&', from) : std::wstring_view::npos;
    if (amp == std::wstring_view::npos) amp = to;
    out.append(text.substr(from, amp - from));
    if (amp == to) break;
    std::wstring decoded;
    size_t used = DecodeCharacterReference(text, amp, decoded);
    out.append(decoded);
    // No reference starts here, so the '&' is kept as text and the search goes on after it.
    if (used == 0) {
      out += L'&';
      used = 1;
    }
    // `used` counts from the '&': with one at 1 and 5 characters used, the next run starts at 6.
    from = amp + used;
  }
}
