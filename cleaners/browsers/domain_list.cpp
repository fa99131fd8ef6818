/*
 * Holds a list of web domains in memory, tied to a text file, and can replace both with a list
 * fetched from an address. Reading appends the decoded lines and remembers the file's form, which
 * writing uses again. Look-ups compare lines through NameOf, while the stored lines keep their
 * spelling. Add and Remove only set the changed flag; SaveIfChanged, also run by the destructor,
 * writes them out. Save refuses after an inexact read, whereas Download calls Write directly
 * because it replaces the whole content.
 */
#include "cleaners/browsers/domain_list.h"

#include <windows.h>

#include <algorithm>

#include "cleaners/browsers/ansi_code_page.h"
#include "cleaners/browsers/list_domain.h"
#include "framework/scoped_handle.h"
#include "htmlview/utf8.h"
#include "services/downloader.h"
#include "services/file_readers.h"
#include "services/file_replace.h"
#include "services/text_file.h"

namespace {

constexpr size_t kMaxAddressBytes = 511;

size_t download_max_bytes = CDownloader::kDefaultMaxBytes;
DWORD download_time_limit_ms = CDownloader::kDefaultTimeLimitMs;

bool CanOpenForReading(const std::wstring& path) {
  if (path.empty()) return false;
  ScopedHandle file(CreateFileW(GetProgramPath(path.c_str()), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  return file.IsValid();
}

// Windows refuses to move a file over a read-only one; Wine 8 does not.
bool IsReadOnlyFile(const CString& path) {
  // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing file would pass
  // for a read-only one and a new list could not be saved.
  const DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

}  // namespace

CDomainList::CDomainList(const wchar_t* path) {
  if (path) Load(path);
}

CDomainList::~CDomainList() {
  if (!noSaveAtExit) SaveIfChanged();
}

bool CDomainList::Load(const wchar_t* path) {
  // A path that does not open leaves the binding alone: the file already bound is read instead,
  // its lines appended to those present. The load is refused when neither opens.
  if (path) {
    if (CanOpenForReading(path)) {
      filePath = path;
    } else if (!CanOpenForReading(filePath)) {
      return false;
    }
  }
  if (filePath.empty()) return true;
  std::string bytes;
  FileRead read = ReadFileContents(GetProgramPath(filePath.c_str()), &bytes);
  unreadable = read == FileRead::kFailed;
  if (unreadable) readExactly = false;
  if (read != FileRead::kRead || bytes.empty()) return true;
  ListFileText text = DecodeListFile(bytes, &SystemAnsiCodePage());
  form = text.form;
  // One inexact read blocks saving even if a later read is exact, because the lines of the earlier
  // one are still in the list.
  readExactly = readExactly && text.exact;
  ParseText(text.text);
  return true;
}

void CDomainList::ParseText(const std::wstring& text) { AppendDomainLines(text, lines); }

std::string CDomainList::GetText() const { return ToUtf8(FormatDomainLines(lines, L"\n")); }

bool CDomainList::Save(const wchar_t* path) {
  if (path) filePath = path;
  if (filePath.empty() || !readExactly) return false;
  return Write();
}

bool CDomainList::SaveIfChanged() { return !changed || Save(nullptr); }

bool CDomainList::Write() {
  std::optional<std::string> bytes =
      EncodeListFile(FormatDomainLines(lines, L"\r\n"), form, &SystemAnsiCodePage());
  const CString path = GetProgramPath(filePath.c_str());
  // A failure at any of these steps leaves the changed flag as it was, so a later SaveIfChanged
  // tries again.
  if (!bytes || IsReadOnlyFile(path) || !ReplaceFileContents(path, *bytes)) return false;
  changed = false;
  return true;
}

namespace {

std::wstring NameOf(std::wstring_view line) { return ListLineName(line, ToListDomain); }

}  // namespace

void CDomainList::Add(const std::wstring& domain) {
  if (!Contains(domain) && InsertDomainSorted(lines, domain)) changed = true;
}

void CDomainList::Remove(const std::wstring& domain) {
  const std::wstring name = NameOf(domain);
  // Both sides are reduced to names, so removing "example.com" also drops a line written
  // ".example.com".
  if (std::erase_if(lines, [&](const std::wstring& line) { return NameOf(line) == name; }) != 0) {
    changed = true;
  }
}

bool CDomainList::Contains(const std::wstring& domain) const {
  const std::wstring name = NameOf(domain);
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::wstring& line) { return NameOf(line) == name; });
}

DomainLines CDomainList::Names() const { return ListLineNames(lines, ToListDomain); }

bool CDomainList::Download(const wchar_t* address, const wchar_t* path) {
  // Set before any exit, so the plain false returns below report no answer; the other failures go
  // through Fail.
  lastDownloadFailure = DownloadFailure::kNoAnswer;
  if (address) url = address;
  if (url.empty()) return false;
  if (path) filePath = path;
  if (filePath.empty()) return Fail(DownloadFailure::kNotSaved);
  std::string address_bytes = ToUtf8(url);
  // The limit counts UTF-8 bytes, not characters: 511 bytes pass and 512 do not.
  if (address_bytes.size() > kMaxAddressBytes) return false;

  CDownloader downloader;
  downloader.SetLimits(download_max_bytes, download_time_limit_ms);
  if (!downloader.Start(address_bytes.c_str())) return false;
  downloader.Wait();
  if (!downloader.IsComplete()) return false;

  DomainLines downloaded;
  std::wstring body = FromUtf8(std::string_view(downloader.GetData() ? downloader.GetData() : "",
                                                static_cast<size_t>(downloader.GetSize())));
  if (!ParseDownloadedList(body, downloaded, ToListDomain)) {
    return Fail(DownloadFailure::kNotAList);
  }
  // The download replaces the file whatever was read from it.
  const ListFileForm read_form = form;
  form = ListFileForm::kUtf8;
  // The old lines wait in the local list, so a failed Write is undone by swapping again and
  // restoring the form.
  lines.swap(downloaded);
  if (Write()) {
    readExactly = true;
    unreadable = false;
    lastDownloadFailure = DownloadFailure::kNone;
    return true;
  }
  lines.swap(downloaded);
  form = read_form;
  return Fail(DownloadFailure::kNotSaved);
}

void CDomainList::SetDownloadLimits(size_t max_bytes, unsigned long time_limit_ms) {
  download_max_bytes = max_bytes;
  download_time_limit_ms = time_limit_ms;
}
