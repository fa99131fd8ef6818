// Any downloaded body or list file: reading never fails, keeps only domain
// names from a download, and a list written out reads back the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "cleaners/browsers/domain_lines.h"
#include "cleaners/browsers/list_file_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A list file in any form reads again as the same text once written out.
  const ListFileText read =
      DecodeListFile(std::string_view(reinterpret_cast<const char*>(data), size));
  const ListFileText written = DecodeListFile(*EncodeListFile(read.text, read.form));
  if (!written.exact || written.text != read.text || written.form != read.form) __builtin_trap();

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
