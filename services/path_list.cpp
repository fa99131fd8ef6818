/*
 * Splits, joins and filters path texts by character work alone, without asking the file system.
 */
#include "services/path_list.h"

#include <algorithm>

std::vector<CString> SplitBarList(const CString& list) {
  std::vector<CString> pieces;
  if (list.IsEmpty()) return pieces;
  for (int start = 0;;) {
    int bar = list.Find(L'|', start);
    if (bar < 0) {
      // For "a|" the second search starts at 2, the end of the text, and yields the empty last
      // piece.
      pieces.push_back(list.Mid(start));
      return pieces;
    }
    pieces.push_back(list.Mid(start, bar - start));
    start = bar + 1;
  }
}

std::optional<CString> JoinPath(const CString& folder, const CString& name) {
  const std::wstring& head = folder.str();
  const bool separator = !head.empty() && head.back() != L'\\' && head.back() != L'/';
  // Counted before anything is built; the strict bound keeps one place for the terminator, so 259
  // characters pass and 260 do not.
  const size_t length = head.size() + (separator ? 1 : 0) + name.str().size();
  if (length >= static_cast<size_t>(kMaxPathChars)) return std::nullopt;
  std::wstring path;
  path.reserve(length);
  path.append(head);
  if (separator) path += L'\\';
  path.append(name.str());
  return CString(std::move(path));
}

// Without a backslash ReverseFind gives -1, so Mid starts at 0. A forward slash does not separate
// here.
CString FileNameOf(const CString& path) { return path.Mid(path.ReverseFind(L'\\') + 1); }

void RemoveExcludedNames(std::vector<CString>* paths, const std::vector<CString>& names) {
  std::erase_if(*paths, [&names](const CString& path) {
    return std::find(names.begin(), names.end(), FileNameOf(path)) != names.end();
  });
}
