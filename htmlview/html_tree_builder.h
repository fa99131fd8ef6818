#pragma once

#include <string_view>

#include "htmlview/html_document.h"
#include "htmlview/html_element.h"

// Builds elements from HTML text: a fragment into an element's (empty) list of
// children, or a whole page into the document's HTML, HEAD and BODY. Never nests
// elements deeper than kMaxParseDepth below the element it fills; deeper start
// tags are dropped and their text kept.
constexpr size_t kMaxParseDepth = 512;

void ParseFragment(IHTMLElement& context, std::wstring_view html);
void ParseDocument(IHTMLElement& html_element, IHTMLElement& head, IHTMLElement& body,
                   std::wstring_view html);
