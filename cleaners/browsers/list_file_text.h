#pragma once

#include <optional>
#include <string>
#include <string_view>

// The forms a list file is read in: UTF-8 with or without a byte-order mark,
// UTF-16 in either byte order with one, and the system's ANSI code page (what
// a file that is no UTF-8 and has no mark is taken to be).
enum class ListFileForm { kUtf8, kUtf8Mark, kUtf16Le, kUtf16Be, kAnsi };

// The ANSI code page's conversions; encode gives nothing when a character
// has no form there.
struct AnsiCodePage {
  std::wstring (*decode)(std::string_view bytes);
  std::optional<std::string> (*encode)(std::wstring_view text);
};

struct ListFileText {
  std::wstring text;
  ListFileForm form = ListFileForm::kUtf8;
  // Writing the text back in its form gives the same bytes.
  bool exact = true;
};

// The text of a list file, its mark left out. Bytes that are not valid in the
// form become U+FFFD and make the text inexact. Without a mark, bytes that are
// no UTF-8 are read in the ANSI code page when one is given.
ListFileText DecodeListFile(std::string_view bytes, const AnsiCodePage* ansi = nullptr);

// The bytes of the text in the form, the mark first; nothing when the text
// does not fit the ANSI code page, or there is none.
std::optional<std::string> EncodeListFile(std::wstring_view text, ListFileForm form,
                                          const AnsiCodePage* ansi = nullptr);
