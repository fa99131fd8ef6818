// Any downloaded body or list file: reading never fails, keeps only domain
// names from a download, and a list written out reads back the same.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cleaners/browsers/domain_lines.h"
#include "cleaners/browsers/list_file_text.h"
#include "tests/support/latin1_code_page.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A list file in any form reads again as the same text once written out.
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const ListFileText read = DecodeListFile(bytes);
  const ListFileText written = DecodeListFile(*EncodeListFile(read.text, read.form));
  if (!written.exact || written.text != read.text || written.form != read.form) __builtin_trap();
  // With a code page that takes every byte, a file without a mark is always
  // read exactly, in UTF-8 or in that page.
  const ListFileText ansi = DecodeListFile(bytes, &kLatin1);
  const bool marked = ansi.form != ListFileForm::kUtf8 && ansi.form != ListFileForm::kAnsi;
  if (!marked && (!ansi.exact || *EncodeListFile(ansi.text, ansi.form, &kLatin1) != bytes)) {
    __builtin_trap();
  }

  std::wstring text(data, data + size);  // one character per byte
  DomainLines downloaded;
  if (ParseDownloadedList(text, downloaded)) {
    for (const std::wstring& line : downloaded) {
      if (!IsDomainName(line)) __builtin_trap();
    }
  }
  DomainLines lines;
  AppendDomainLines(text, lines);
  DomainLines again;
  AppendDomainLines(FormatDomainLines(lines, L"\r\n"), again);
  if (again != lines) __builtin_trap();
  for (const std::wstring& line : lines) InsertDomainSorted(again, line);
  return 0;
}
