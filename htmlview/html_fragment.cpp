/*
 * Copies a text while replacing the placeholders named in it by their values. ForEachPiece splits
 * the source into plain stretches and values, in order, and the writers only measure or append
 * those pieces. Values are never searched for placeholders themselves.
 */
#include "htmlview/html_fragment.h"

#include <string_view>

#include "htmlview/html_element.h"

namespace {

const Placeholder* MatchAt(std::wstring_view rest,
                           std::initializer_list<Placeholder> placeholders) {
  for (const Placeholder& placeholder : placeholders) {
    // The first match in list order wins, so where one name begins another, such as #ab and #a,
    // the longer must be listed first. An empty name would match everywhere.
    if (!placeholder.name.empty() && rest.starts_with(placeholder.name)) return &placeholder;
  }
  return nullptr;
}

// Calls plain(text) and value(text) for the pieces of the filled text in order.
template <typename Plain, typename Value>
void ForEachPiece(std::wstring_view source, std::initializer_list<Placeholder> placeholders,
                  Plain plain_piece, Value value_piece) {
  size_t plain = 0;
  // Only places with '#' are tried, so a name must begin with it to be found.
  for (size_t at = source.find(L'#'); at != std::wstring_view::npos;) {
    const Placeholder* match = MatchAt(source.substr(at), placeholders);
    if (!match) {
      // An unmatched '#' stays in the plain stretch, because plain does not move.
      at = source.find(L'#', at + 1);
      continue;
    }
    plain_piece(source.substr(plain, at - plain));
    value_piece(match->value);
    plain = at + match->name.size();
    at = source.find(L'#', plain);
  }
  plain_piece(source.substr(plain));
}

// Measured first, so that a page with a long value is written once.
template <typename Text>
void WriteFilled(Text& filled, std::wstring_view source,
                 std::initializer_list<Placeholder> placeholders) {
  size_t length = 0;
  auto measure = [&length](std::wstring_view piece) { length += piece.size(); };
  ForEachPiece(source, placeholders, measure, measure);
  filled.reserve(length);
  auto append = [&filled](std::wstring_view piece) { filled.append(piece); };
  ForEachPiece(source, placeholders, append, append);
}

}  // namespace

CString FillPlaceholders(const CString& text, std::initializer_list<Placeholder> placeholders) {
  std::wstring filled;
  WriteFilled(filled, text.str(), placeholders);
  return CString(std::move(filled));
}

void AppendFilled(HtmlString& out, const CString& text,
                  std::initializer_list<Placeholder> placeholders) {
  // Adds to what out already holds, in one pass without measuring.
  auto append = [&out](std::wstring_view piece) { out.append(piece); };
  ForEachPiece(text.str(), placeholders, append, append);
}

void PutFilledHtml(IHTMLElement& element, const CString& page,
                   std::initializer_list<Placeholder> placeholders) {
  HtmlString filled;
  WriteFilled(filled, page.str(), placeholders);
  element.put_innerHTML(std::wstring_view(filled));
}
