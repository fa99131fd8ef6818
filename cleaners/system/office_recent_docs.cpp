/*
 * Reads and erases the numbered recent-file lists that Office programs keep under
 * HKEY_CURRENT_USER. One table drives both directions: it gives the key, the pattern of the value
 * names and the way the list is erased. Listing turns each readable value into a document entry,
 * while clearing removes values or whole keys and then empties the Office Recent folder in the
 * user's application data.
 */
#include "cleaners/system/office_recent_docs.h"

#include <shlobj.h>

#include <string>

#include "cleaners/system/shell_type_name.h"
#include "engine/progress_reporter.h"
#include "framework/scoped_handle.h"
#include "services/file_sets.h"

namespace {

// kValues deletes just the numbered values and keeps the key. The other two delete the key itself:
// a failure with kCountedKey makes the erase fail, one with kKey is ignored.
enum class EraseBy { kValues, kCountedKey, kKey };

struct OfficeList {
  const wchar_t* key;
  const wchar_t* format;
  EraseBy erase;
};

// The Access and Visio entries point at general Settings and Application keys, so only their
// numbered values may go. InfoPath's value names have a space before the number, unlike the other
// File entries.
constexpr OfficeList kOfficeLists[] = {
    {L"Software\\Microsoft\\Office\\8.0\\Access\\Settings", L"MRU%d", EraseBy::kValues},
    {L"Software\\Microsoft\\Office\\9.0\\Access\\Settings", L"MRU%d", EraseBy::kValues},
    {L"Software\\Microsoft\\Office\\10.0\\Access\\Settings", L"MRU%d", EraseBy::kValues},
    {L"Software\\Microsoft\\Office\\11.0\\Access\\Settings", L"MRU%d", EraseBy::kValues},
    {L"Software\\Microsoft\\Office\\11.0\\Visio\\Application", L"LastFile%d", EraseBy::kValues},
    {L"Software\\Microsoft\\Office\\10.0\\Visio\\Application", L"LastFile%d", EraseBy::kValues},
    {L"Software\\Microsoft\\Office\\8.0\\Excel\\Recent Files", L"File%d", EraseBy::kCountedKey},
    {L"Software\\Microsoft\\Office\\9.0\\Excel\\Recent Files", L"File%d", EraseBy::kCountedKey},
    {L"Software\\Microsoft\\Office\\10.0\\Excel\\Recent Files", L"File%d", EraseBy::kCountedKey},
    {L"Software\\Microsoft\\Office\\11.0\\Excel\\Recent Files", L"File%d", EraseBy::kCountedKey},
    {L"Software\\Microsoft\\Office\\11.0\\InfoPath\\Recent File List", L"File %d",
     EraseBy::kCountedKey},
    {L"Software\\Microsoft\\Office\\11.0\\PowerPoint\\Recent File List", L"File%d", EraseBy::kKey},
    {L"Software\\Microsoft\\Office\\10.0\\PowerPoint\\Recent File List", L"File%d", EraseBy::kKey},
    {L"Software\\Microsoft\\Office\\9.0\\PowerPoint\\Recent File List", L"File%d", EraseBy::kKey},
    {L"Software\\Microsoft\\Office\\8.0\\PowerPoint\\Recent File List", L"File%d", EraseBy::kKey},
};

// Both ends are included, so eleven names are tried for each list; numbers that do not exist are
// skipped.
constexpr int kFirstNumber = 0;
constexpr int kLastNumber = 10;
// In bytes, which makes room for 512 wide characters. A longer value fails to read and is left
// out.
constexpr DWORD kValueBytes = 1024;
constexpr int kFolderPattern = 1;

// The format must hold exactly one %d: "File %d" with 3 gives "File 3".
std::wstring ValueName(const wchar_t* format, int number) {
  wchar_t name[64] = L"";
  swprintf(name, ARRAYSIZE(name), format, number);
  return name;
}

// The value as text, ending at its first NUL or at its end.
bool ReadValueText(HKEY key, const std::wstring& name, CString* text) {
  wchar_t data[kValueBytes / sizeof(wchar_t)] = {};
  DWORD size = kValueBytes;
  if (RegQueryValueExW(key, name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(data), &size) !=
      ERROR_SUCCESS) {
    return false;
  }
  // The registry does not guarantee a terminating NUL, so the length comes from the returned byte
  // count: 12 bytes are 6 characters, and "a.doc" with its NUL becomes "a.doc".
  std::wstring_view value(data, size / sizeof(wchar_t));
  *text = CString(value.substr(0, value.find(L'\0')));
  return true;
}

}  // namespace

CString OfficeDocName(const CString& path) {
  // A slash counts only when there is no backslash at all, so "C:\x/a.doc" gives "x/a.doc". A path
  // that ends in its separator gives an empty name.
  int slash = path.ReverseFind(L'\\');
  if (slash < 0) slash = path.ReverseFind(L'/');
  return slash < 0 ? path : path.Mid(slash + 1);
}

bool ReadOfficeMruList(HKEY root, const wchar_t* key, RecentDocList& docs, const wchar_t* format,
                       int first, int last) {
  ScopedRegKey opened;
  if (RegOpenKeyExW(root, key, 0, KEY_READ, opened.Receive()) != ERROR_SUCCESS) return true;
  for (int number = first; number <= last; ++number) {
    CString path;
    if (!ReadValueText(opened.Get(), ValueName(format, number), &path)) continue;
    CString type;
    // A dash fills the type column when the shell gives no type name.
    if (!GetShellTypeName(path, false, &type)) type = L"-";
    docs.push_back(RecentDoc{OfficeDocName(path), path, CString(), type});
  }
  return true;
}

bool ListOfficeRecentDocs(RecentDocList& docs, CProgressReporter& reporter) {
  if (reporter.IsCancelled()) return false;
  bool result = true;
  for (const OfficeList& list : kOfficeLists) {
    // The call stands before "&& result" so that it runs for every list, whatever the earlier ones
    // returned.
    result = ReadOfficeMruList(HKEY_CURRENT_USER, list.key, docs, list.format, kFirstNumber,
                               kLastNumber) &&
             result;
  }
  return result;
}

bool DeleteNumberedRegValues(HKEY root, const wchar_t* key, const wchar_t* format, int first,
                             int last) {
  ScopedRegKey opened;
  const LONG status = RegOpenKeyExW(root, key, 0, KEY_SET_VALUE, opened.Receive());
  // A missing key means there is nothing to delete and counts as success. Results of the single
  // deletions are ignored, since most lists do not use every number.
  if (status == ERROR_FILE_NOT_FOUND) return true;
  if (status != ERROR_SUCCESS) return false;
  for (int number = first; number <= last; ++number) {
    RegDeleteValueW(opened.Get(), ValueName(format, number).c_str());
  }
  return true;
}

bool ClearOfficeRecentDocs(CProgressReporter& reporter) {
  bool lists_erased = true;
  for (const OfficeList& list : kOfficeLists) {
    if (list.erase == EraseBy::kValues) {
      lists_erased = DeleteNumberedRegValues(HKEY_CURRENT_USER, list.key, list.format, kFirstNumber,
                                             kLastNumber) &&
                     lists_erased;
      continue;
    }
    // RegDeleteKeyW does not delete a key that has subkeys. For a counted key, a missing key is
    // fine, but a status such as access denied makes the final result false.
    const LONG status = RegDeleteKeyW(HKEY_CURRENT_USER, list.key);
    if (list.erase == EraseBy::kCountedKey && status != ERROR_SUCCESS &&
        status != ERROR_FILE_NOT_FOUND) {
      lists_erased = false;
    }
  }
  // By now the registry lists have been processed; a cancel here only spares the folder.
  if (reporter.IsCancelled()) return false;
  wchar_t folder[MAX_PATH] = L"";
  // TRUE creates the application data folder if it does not exist.
  if (!SHGetSpecialFolderPathW(nullptr, folder, CSIDL_APPDATA, TRUE)) return false;
  const CString recent = CString(folder) + L"\\Microsoft\\Office\\Recent";
  const bool folder_erased = EraseFilesRecursive(recent, nullptr, {}, {}, L"*", false, true,
                                                 kFolderPattern, nullptr, &reporter, nullptr);
  return lists_erased && folder_erased;
}
