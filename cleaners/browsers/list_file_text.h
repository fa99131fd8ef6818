#pragma once

#include <string>
#include <string_view>

// The forms a list file is read in: UTF-8 with or without a byte-order mark,
// and UTF-16 in either byte order with one.
enum class ListFileForm { kUtf8, kUtf8Mark, kUtf16Le, kUtf16Be };

struct ListFileText {
  std::wstring text;
  ListFileForm form = ListFileForm::kUtf8;
  // Writing the text back in its form gives the same bytes.
  bool exact = true;
};

// The text of a list file, its mark left out. Bytes that are not valid in the
// form become U+FFFD and make the text inexact.
ListFileText DecodeListFile(std::string_view bytes);

// The bytes of the text in the form, the mark first.
std::string EncodeListFile(std::wstring_view text, ListFileForm form);
