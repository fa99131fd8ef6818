// Any downloaded body or list file: reading never fails, keeps only domain
// names from a download, and a list written out reads back the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "cleaners/browsers/domain_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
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
