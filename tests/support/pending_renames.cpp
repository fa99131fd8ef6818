/*
 * Reads the system's list of renames due at restart and picks out the entries below one folder.
 * The list is a flat row of strings taken two at a time, a source and its new name, where an empty
 * new name stands for a deletion. Paths reports the folder's deletions, and the destructor writes
 * the list back without the folder's entries, the others kept in order.
 */
#include "tests/support/pending_renames.h"

#include <windows.h>

#include "tests/support/test_registry.h"

namespace {

constexpr wchar_t kKey[] = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager";
constexpr wchar_t kValue[] = L"PendingFileRenameOperations";
constexpr wchar_t kNtPrefix[] = L"\\??\\";

// The value's strings, as pairs of source and new name.
std::vector<std::wstring> ReadStrings() {
  DWORD type = 0;
  std::string data;
  std::vector<std::wstring> strings;
  if (!ReadRegistryValue(HKEY_LOCAL_MACHINE, kKey, kValue, &type, &data)) return strings;
  std::wstring all(reinterpret_cast<const wchar_t*>(data.data()), data.size() / sizeof(wchar_t));
  // Empty strings are kept, as dropping one would shift the pairs after it. The strings a, empty,
  // b, c and the closing empty one make five, and the last is then removed to leave two pairs.
  for (size_t start = 0; start < all.size();) {
    size_t end = all.find(L'\0', start);
    if (end == std::wstring::npos) end = all.size();
    strings.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  // A list ends with an empty string, which is no pair's.
  if (strings.size() % 2 == 1 && strings.back().empty()) strings.pop_back();
  return strings;
}

// Only the first prefix.size() characters are compared, without regard to case. The backslash at
// the end keeps C:\tmp2 from counting as below C:\tmp.
bool Below(const std::wstring& nt_path, const std::wstring& folder) {
  std::wstring prefix = kNtPrefix + folder + L"\\";
  return CompareStringOrdinal(nt_path.c_str(), static_cast<int>(prefix.size()), prefix.c_str(),
                              static_cast<int>(prefix.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

PendingDeletes::PendingDeletes(std::wstring folder) : folder_(std::move(folder)) {}

PendingDeletes::~PendingDeletes() {
  std::vector<std::wstring> strings = ReadStrings();
  std::wstring kept;
  bool changed = false;
  for (size_t i = 0; i + 1 < strings.size(); i += 2) {
    if (Below(strings[i], folder_)) {
      changed = true;
      continue;
    }
    kept += strings[i] + L'\0' + strings[i + 1] + L'\0';
  }
  // With no entry of the test's, the system's value is left untouched.
  if (!changed) return;
  if (kept.empty()) {
    RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kKey, kValue);
    return;
  }
  // REG_MULTI_SZ needs one more zero after the last string's own, and the size in bytes includes
  // both.
  kept += L'\0';
  WriteRegistryValue(HKEY_LOCAL_MACHINE, kKey, kValue, REG_MULTI_SZ, kept.data(),
                     static_cast<DWORD>(kept.size() * sizeof(wchar_t)));
}

std::vector<std::wstring> PendingDeletes::Paths() const {
  std::vector<std::wstring> strings = ReadStrings();
  std::vector<std::wstring> paths;
  for (size_t i = 0; i + 1 < strings.size(); i += 2) {
    if (Below(strings[i], folder_) && strings[i + 1].empty()) {
      // Cuts the four characters of the prefix, which leaves the Win32 path.
      paths.push_back(strings[i].substr(wcslen(kNtPrefix)));
    }
  }
  return paths;
}
