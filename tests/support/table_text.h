#pragma once

#include <string>
#include <vector>

#include "htmlview/html_document.h"

// The text of every cell of a table of the document, row by row, cells joined
// by '|'; nothing when there is no such table.
std::vector<std::wstring> TableRowTexts(IHTMLDocument& document, const wchar_t* table_id);
