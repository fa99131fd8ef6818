/*
 * Finds, counts and deletes registry values by exact name or wildcard, in one key or through a
 * tree. The public functions that open keys first check the root, then request the rights their
 * task needs and hand the open key to the helpers. Names are copied into a vector before any
 * deletion, because deleting while enumerating by index would shift the remaining entries. Tree
 * walks skip links and carry on past a failure, which shows in the final result; a cancel ends
 * them early with false.
 */
#include "services/reg_values.h"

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

// Wider than IsRegRootAllowed: a root can have a name here and still be refused by the functions
// that open keys.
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

// Without a reporter a walk cannot be cancelled.
bool Cancelled(CProgressReporter* reporter) { return reporter && reporter->IsCancelled(); }

// Opens without REG_OPTION_OPEN_LINK, so a link leads to its target here, unlike in OpenWalkKey.
ScopedRegKey OpenKey(HKEY parent, const std::wstring& key, REGSAM access) {
  ScopedRegKey opened;
  if (RegOpenKeyExW(parent, key.c_str(), 0, access, opened.Receive()) != ERROR_SUCCESS) {
    return ScopedRegKey();
  }
  return opened;
}

// A link key holds its target in "SymbolicLinkValue"; the key flags that would
// say so are not available everywhere.
bool HoldsLink(HKEY key) {
  // Only the type is fetched. It must be REG_LINK, so an ordinary value that happens to have this
  // name does not make the key a link.
  DWORD type = REG_NONE;
  return RegQueryValueExW(key, L"SymbolicLinkValue", nullptr, &type, nullptr, nullptr) ==
             ERROR_SUCCESS &&
         type == REG_LINK;
}

// A key of a tree walk, opened as itself: a link is never followed.
struct WalkKey {
  ScopedRegKey key;
  // Stays false when the open failed, so a false `link` does not mean that `key` is open; callers
  // test both.
  bool link = false;
};

WalkKey OpenWalkKey(HKEY parent, const std::wstring& name, REGSAM access) {
  WalkKey opened;
  if (RegOpenKeyExW(parent, name.c_str(), REG_OPTION_OPEN_LINK, access, opened.key.Receive()) ==
      ERROR_SUCCESS) {
    opened.link = HoldsLink(opened.key.Get());
  }
  return opened;
}

// The subkey names; false when the listing ended early.
bool ListSubkeys(HKEY key, std::vector<std::wstring>* names) {
  std::vector<wchar_t> name(kKeyNameChars);
  for (DWORD index = 0;; ++index) {
    // Goes in as the buffer's size and comes back as the name's length, so it has to be set again
    // for each call.
    DWORD length = kKeyNameChars;
    LONG error =
        RegEnumKeyExW(key, index, name.data(), &length, nullptr, nullptr, nullptr, nullptr);
    if (error == ERROR_NO_MORE_ITEMS) return true;
    if (error != ERROR_SUCCESS) return false;
    names->emplace_back(name.data(), length);
  }
}

// The value names; false when the listing ended early.
bool ListValues(HKEY key, std::vector<std::wstring>* names) {
  std::vector<wchar_t> name(kValueNameChars);
  for (DWORD index = 0;; ++index) {
    DWORD length = kValueNameChars;
    LONG error =
        RegEnumValueW(key, index, name.data(), &length, nullptr, nullptr, nullptr, nullptr);
    if (error == ERROR_NO_MORE_ITEMS) return true;
    if (error != ERROR_SUCCESS) return false;
    // Built with the length and not up to the first NUL, so a name with a NUL inside stays whole
    // and Deletable can recognise it.
    names->emplace_back(name.data(), length);
  }
}

// Adds to `*count` without clearing it, so the caller sets the start value. Names listed before an
// early end are still counted, though the result is false.
bool CountValues(HKEY key, const std::wstring& pattern, int* count) {
  std::vector<std::wstring> names;
  bool result = ListValues(key, &names);
  for (const std::wstring& name : names) {
    if (MatchWildcard(name, pattern)) ++*count;
  }
  return result;
}

// A name with a NUL inside cannot be passed whole: it would name another value.
bool Deletable(const std::wstring& name) { return name.find(L'\0') == std::wstring::npos; }

// Deletes the listed values that match; one that will not go is stepped over
// and makes the result false, one already gone is no failure.
bool DeleteListed(HKEY key, const std::vector<std::wstring>& names, const std::wstring& pattern,
                  int* count) {
  bool result = true;
  for (const std::wstring& name : names) {
    if (!MatchWildcard(name, pattern)) continue;
    // A name that cannot be passed gets an error code of its own, which sends it into the failure
    // branch without a registry call.
    LONG error = Deletable(name) ? RegDeleteValueW(key, name.c_str()) : ERROR_INVALID_PARAMETER;
    if (error == ERROR_SUCCESS) {
      ++*count;
    } else if (error != ERROR_FILE_NOT_FOUND) {
      result = false;
    }
  }
  return result;
}

bool DeleteValues(HKEY key, const std::wstring& pattern, int* count) {
  std::vector<std::wstring> names;
  bool listed = ListValues(key, &names);
  // The deletion stands first: with `listed` in front, an incomplete listing would skip the values
  // that were found.
  return DeleteListed(key, names, pattern, count) && listed;
}

// A failed query also gives false, so a key whose content is unknown is not taken for an empty
// one.
bool HasCounts(HKEY key, DWORD want_subkeys, DWORD want_values) {
  DWORD subkeys = 0, values = 0;
  return RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values,
                          nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
         subkeys == want_subkeys && values == want_values;
}

bool CountTree(HKEY key, const std::wstring& pattern, int* count, CProgressReporter* reporter) {
  bool result = CountValues(key, pattern, count);
  std::vector<std::wstring> subkeys;
  if (!ListSubkeys(key, &subkeys)) result = false;
  for (const std::wstring& subkey : subkeys) {
    if (Cancelled(reporter)) return false;
    WalkKey child = OpenWalkKey(key, subkey, KEY_READ);
    if (child.link) continue;
    // A subkey that cannot be opened, or whose own count is incomplete, makes the result false,
    // but its siblings are still counted.
    if (child.key.Get() && CountTree(child.key.Get(), pattern, count, reporter)) continue;
    result = false;
    // The cancel may have come inside the subkey's walk, so it is asked again before the next
    // sibling.
    if (Cancelled(reporter)) return false;
  }
  return result;
}

// A leaf whose values all match goes whole, its values with it, when it still
// holds just those.
bool DeleteMatchingLeaf(HKEY parent, const std::wstring& name, HKEY key,
                        const std::vector<std::wstring>& values, const std::wstring& pattern) {
  // A leaf without values passes this loop as well, so an already empty key is deleted whatever
  // the pattern.
  for (const std::wstring& value : values) {
    if (!Deletable(value) || !MatchWildcard(value, pattern)) return false;
  }
  // Counted afresh just before the deletion: a value or subkey added since the listing changes the
  // counts and keeps the key.
  return HasCounts(key, 0, static_cast<DWORD>(values.size())) &&
         RegDeleteKeyW(parent, name.c_str()) == ERROR_SUCCESS;
}

// `key` is `name` below `parent`, opened for reading and setting values.
bool DeleteTree(HKEY parent, const std::wstring& name, HKEY key, const std::wstring& pattern,
                CProgressReporter* reporter, CStatsSinkBase* sink) {
  std::vector<std::wstring> values, subkeys;
  bool values_listed = ListValues(key, &values);
  bool subkeys_listed = ListSubkeys(key, &subkeys);
  // Needs both listings complete, since an unseen value or subkey might not match. One key
  // deletion then replaces a deletion per value, and all the values are reported as erased.
  if (values_listed && subkeys_listed && subkeys.empty() &&
      DeleteMatchingLeaf(parent, name, key, values, pattern)) {
    if (sink) sink->AddErased(EraseTally{static_cast<int>(values.size()), 0});
    return true;
  }
  int deleted = 0;
  // DeleteListed comes first so that it runs even when a listing ended early.
  bool result = DeleteListed(key, values, pattern, &deleted) && values_listed && subkeys_listed;
  if (sink) sink->AddErased(EraseTally{deleted, 0});
  for (const std::wstring& subkey : subkeys) {
    if (Cancelled(reporter)) {
      result = false;
      break;
    }
    WalkKey child = OpenWalkKey(key, subkey, KEY_READ | KEY_SET_VALUE);
    if (child.link) continue;
    // The subkey removes itself when it ends up empty, which is why its parent and name are passed
    // down. Emptied keys thus go from the bottom up: in a\b holding only matches, b goes first and
    // then a.
    if (child.key.Get() && DeleteTree(key, subkey, child.key.Get(), pattern, reporter, sink)) {
      continue;
    }
    result = false;
    if (Cancelled(reporter)) break;
  }
  // Only a key left without values and subkeys goes: values that did not
  // match stay with their key.
  if (HasCounts(key, 0, 0)) RegDeleteKeyW(parent, name.c_str());
  return result;
}

// The starting key of a tree walk; none for a whole root or a link.
ScopedRegKey OpenTreeTop(HKEY root, const std::wstring& key, REGSAM access) {
  // An empty key name would open the root itself and turn the walk loose on all of it.
  if (!IsRegRootAllowed(root) || key.empty()) return ScopedRegKey();
  WalkKey top = OpenWalkKey(root, key, access);
  return top.link ? ScopedRegKey() : std::move(top.key);
}

}  // namespace

// Compares predefined handles, so an ordinary opened key is refused even if it lies below one of
// these roots.
bool IsRegRootAllowed(HKEY root) {
  return root == HKEY_CLASSES_ROOT || root == HKEY_CURRENT_USER || root == HKEY_LOCAL_MACHINE ||
         root == HKEY_USERS || root == HKEY_CURRENT_CONFIG;
}

bool RegValueExists(HKEY root, const std::wstring& key, const std::wstring& value_name) {
  if (!IsRegRootAllowed(root)) return false;
  ScopedRegKey opened = OpenKey(root, key, KEY_QUERY_VALUE);
  // An empty `value_name` asks for the key's default value. No data is fetched, so its size and
  // type do not matter.
  return opened.Get() && RegQueryValueExW(opened.Get(), value_name.c_str(), nullptr, nullptr,
                                          nullptr, nullptr) == ERROR_SUCCESS;
}

bool DeleteRegValue(HKEY root, const std::wstring& key, const std::wstring& value_name) {
  if (!IsRegRootAllowed(root)) return false;
  ScopedRegKey opened = OpenKey(root, key, KEY_SET_VALUE);
  // A value that is already gone gives false here, while the wildcard deletion does not count that
  // as a failure.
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
  // `*count` is added to, and stays untouched when the key cannot be opened.
  return opened.Get() && CountValues(opened.Get(), pattern, count);
}

bool CountMatchingRegValuesRecursive(HKEY root, const std::wstring& key,
                                     const std::wstring& pattern, int* count,
                                     CProgressReporter* reporter) {
  ScopedRegKey top = OpenTreeTop(root, key, KEY_READ);
  return top.Get() && CountTree(top.Get(), pattern, count, reporter);
}

bool DeleteMatchingRegValues(HKEY root, const std::wstring& key, const std::wstring& pattern,
                             int* count) {
  if (!IsRegRootAllowed(root)) return false;
  // Both rights are needed: the names are listed first and then deleted through the same handle.
  ScopedRegKey opened = OpenKey(root, key, KEY_QUERY_VALUE | KEY_SET_VALUE);
  return opened.Get() && DeleteValues(opened.Get(), pattern, count);
}

bool DeleteMatchingRegValuesRecursive(HKEY root, const std::wstring& key,
                                      const std::wstring& pattern, CProgressReporter* reporter,
                                      CStatsSinkBase* sink) {
  ScopedRegKey top = OpenTreeTop(root, key, KEY_READ | KEY_SET_VALUE);
  // `root` and `key` go along with the open handle so that the starting key can be deleted by
  // name. Tallies reach the sink key by key, so those already reported stand after a cancel.
  return top.Get() && DeleteTree(root, key, top.Get(), pattern, reporter, sink);
}
