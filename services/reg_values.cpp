#include "services/reg_values.h"

#include <shlwapi.h>

#include <vector>

#include "engine/progress_reporter.h"
#include "engine/stats_sink.h"
#include "framework/scoped_handle.h"
#include "services/wildcard.h"

namespace {

// The longest value name the registry takes, and its terminator.
constexpr DWORD kValueNameChars = 16383 + 1;
constexpr DWORD kKeyNameChars = 255 + 1;

struct RootName {
  HKEY root;
  const wchar_t* name;
};

const RootName kRootNames[] = {
    {HKEY_CLASSES_ROOT, L"HKEY_CLASSES_ROOT"},
    {HKEY_CURRENT_USER, L"HKEY_CURRENT_USER"},
    {HKEY_LOCAL_MACHINE, L"HKEY_LOCAL_MACHINE"},
    {HKEY_USERS, L"HKEY_USERS"},
    {HKEY_PERFORMANCE_DATA, L"HKEY_PERFORMANCE_DATA"},
    {HKEY_CURRENT_CONFIG, L"HKEY_CURRENT_CONFIG"},
    {HKEY_DYN_DATA, L"HKEY_DYN_DATA"},
    {HKEY_PERFORMANCE_TEXT, L"HKEY_PERFORMANCE_TEXT"},
    {HKEY_PERFORMANCE_NLSTEXT, L"HKEY_PERFORMANCE_NLSTEXT"},
};

bool Cancelled(CProgressReporter* reporter) { return reporter && reporter->IsCancelled(); }

ScopedRegKey OpenKey(HKEY parent, const std::wstring& key, REGSAM access) {
  ScopedRegKey opened;
  if (RegOpenKeyExW(parent, key.c_str(), 0, access, opened.Receive()) != ERROR_SUCCESS) {
    return ScopedRegKey();
  }
  return opened;
}

// A link key holds its target in "SymbolicLinkValue"; the key flags that would
// say so are not available everywhere.
bool IsLinkKey(HKEY parent, const std::wstring& key) {
  ScopedRegKey link;
  if (RegOpenKeyExW(parent, key.c_str(), REG_OPTION_OPEN_LINK, KEY_QUERY_VALUE, link.Receive()) !=
      ERROR_SUCCESS) {
    return false;
  }
  DWORD type = REG_NONE;
  return RegQueryValueExW(link.Get(), L"SymbolicLinkValue", nullptr, &type, nullptr, nullptr) ==
             ERROR_SUCCESS &&
         type == REG_LINK;
}

// The subkey names, links left out; false when the listing ended early.
bool ListSubkeys(HKEY key, std::vector<std::wstring>* names) {
  std::vector<wchar_t> name(kKeyNameChars);
  for (DWORD index = 0;; ++index) {
    DWORD length = kKeyNameChars;
    LONG error =
        RegEnumKeyExW(key, index, name.data(), &length, nullptr, nullptr, nullptr, nullptr);
    if (error == ERROR_NO_MORE_ITEMS) return true;
    if (error != ERROR_SUCCESS) return false;
    std::wstring subkey(name.data(), length);
    if (!IsLinkKey(key, subkey)) names->push_back(std::move(subkey));
  }
}

// The name of the value at `index`, into `buffer`; the enumeration's answer.
LONG ValueNameAt(HKEY key, DWORD index, std::vector<wchar_t>& buffer, std::wstring* name) {
  DWORD length = static_cast<DWORD>(buffer.size());
  LONG error =
      RegEnumValueW(key, index, buffer.data(), &length, nullptr, nullptr, nullptr, nullptr);
  if (error == ERROR_SUCCESS) name->assign(buffer.data(), length);
  return error;
}

bool CountValues(HKEY key, const std::wstring& pattern, int* count) {
  std::vector<wchar_t> buffer(kValueNameChars);
  std::wstring name;
  for (DWORD index = 0;; ++index) {
    LONG error = ValueNameAt(key, index, buffer, &name);
    if (error == ERROR_NO_MORE_ITEMS) return true;
    if (error != ERROR_SUCCESS) return false;
    if (MatchWildcard(name, pattern)) ++*count;
  }
}

bool DeleteValues(HKEY key, const std::wstring& pattern, int* count) {
  std::vector<wchar_t> buffer(kValueNameChars);
  bool result = true;
  std::wstring value, last_deleted;
  for (DWORD index = 0;;) {
    LONG error = ValueNameAt(key, index, buffer, &value);
    if (error == ERROR_NO_MORE_ITEMS) return result;
    if (error != ERROR_SUCCESS) return false;
    if (!MatchWildcard(value, pattern)) {
      ++index;
      continue;
    }
    // A name with a NUL inside cannot be passed whole: it would name another
    // value. A value still listed after its deletion is not tried again.
    if (value.find(L'\0') == std::wstring::npos && value != last_deleted &&
        RegDeleteValueW(key, value.c_str()) == ERROR_SUCCESS) {
      ++*count;
      last_deleted = std::move(value);
    } else {
      // Stepped over, so that a value that will not go cannot hold the loop.
      result = false;
      ++index;
    }
  }
}

bool IsEmptyKey(HKEY key) {
  DWORD subkeys = 0, values = 0;
  return RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values,
                          nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
         subkeys == 0 && values == 0;
}

bool CountTree(HKEY parent, const std::wstring& key, const std::wstring& pattern, int* count,
               CProgressReporter* reporter) {
  ScopedRegKey opened = OpenKey(parent, key, KEY_READ);
  if (!opened.Get()) return false;
  bool result = CountValues(opened.Get(), pattern, count);
  std::vector<std::wstring> subkeys;
  if (!ListSubkeys(opened.Get(), &subkeys)) result = false;
  for (const std::wstring& subkey : subkeys) {
    if (Cancelled(reporter)) return false;
    if (CountTree(opened.Get(), subkey, pattern, count, reporter)) continue;
    result = false;
    if (Cancelled(reporter)) return false;
  }
  return result;
}

bool DeleteTree(HKEY parent, const std::wstring& key, const std::wstring& pattern,
                CProgressReporter* reporter, CStatsSinkBase* sink) {
  ScopedRegKey opened = OpenKey(parent, key, KEY_READ | KEY_SET_VALUE);
  if (!opened.Get()) return false;
  int deleted = 0;
  bool result = DeleteValues(opened.Get(), pattern, &deleted);
  if (sink) sink->AddErased(EraseTally{deleted, 0});
  std::vector<std::wstring> subkeys;
  if (!ListSubkeys(opened.Get(), &subkeys)) result = false;
  for (const std::wstring& subkey : subkeys) {
    if (Cancelled(reporter)) {
      result = false;
      break;
    }
    if (DeleteTree(opened.Get(), subkey, pattern, reporter, sink)) continue;
    result = false;
    if (Cancelled(reporter)) break;
  }
  // Wine's SHDeleteEmptyKeyW looks at subkeys only and would take the values
  // that did not match with the key.
  bool empty = IsEmptyKey(opened.Get());
  opened.Close();
  if (empty) SHDeleteEmptyKeyW(parent, key.c_str());
  return result;
}

bool TreeAllowed(HKEY root, const std::wstring& key) {
  return IsRegRootAllowed(root) && !key.empty() && !IsLinkKey(root, key);
}

}  // namespace

bool IsRegRootAllowed(HKEY root) {
  return root == HKEY_CLASSES_ROOT || root == HKEY_CURRENT_USER || root == HKEY_LOCAL_MACHINE ||
         root == HKEY_USERS || root == HKEY_CURRENT_CONFIG;
}

bool RegValueExists(HKEY root, const std::wstring& key, const std::wstring& value_name) {
  if (!IsRegRootAllowed(root)) return false;
  ScopedRegKey opened = OpenKey(root, key, KEY_QUERY_VALUE);
  return opened.Get() && RegQueryValueExW(opened.Get(), value_name.c_str(), nullptr, nullptr,
                                          nullptr, nullptr) == ERROR_SUCCESS;
}

bool DeleteRegValue(HKEY root, const std::wstring& key, const std::wstring& value_name) {
  if (!IsRegRootAllowed(root)) return false;
  ScopedRegKey opened = OpenKey(root, key, KEY_SET_VALUE);
  return opened.Get() && RegDeleteValueW(opened.Get(), value_name.c_str()) == ERROR_SUCCESS;
}

std::wstring GetRootKeyName(HKEY root) {
  for (const RootName& entry : kRootNames) {
    if (entry.root == root) return entry.name;
  }
  return std::wstring();
}

bool CountMatchingRegValues(HKEY root, const std::wstring& key, const std::wstring& pattern,
                            int* count) {
  if (!IsRegRootAllowed(root)) return false;
  ScopedRegKey opened = OpenKey(root, key, KEY_QUERY_VALUE);
  return opened.Get() && CountValues(opened.Get(), pattern, count);
}

bool CountMatchingRegValuesRecursive(HKEY root, const std::wstring& key,
                                     const std::wstring& pattern, int* count,
                                     CProgressReporter* reporter) {
  return TreeAllowed(root, key) && CountTree(root, key, pattern, count, reporter);
}

bool DeleteMatchingRegValues(HKEY root, const std::wstring& key, const std::wstring& pattern,
                             int* count) {
  if (!IsRegRootAllowed(root)) return false;
  ScopedRegKey opened = OpenKey(root, key, KEY_QUERY_VALUE | KEY_SET_VALUE);
  return opened.Get() && DeleteValues(opened.Get(), pattern, count);
}

bool DeleteMatchingRegValuesRecursive(HKEY root, const std::wstring& key,
                                      const std::wstring& pattern, CProgressReporter* reporter,
                                      CStatsSinkBase* sink) {
  return TreeAllowed(root, key) && DeleteTree(root, key, pattern, reporter, sink);
}
