/*
 * Turns rule paths into resolved full paths and decides which names and masks are acceptable,
 * working on text alone without looking at the disk. Macros have to be expanded before
 * ResolveRulePath, since it demands a root at the front and a macro may supply it. It splits off
 * that root, resolves the names below it and joins them again; IsRootPath and SamePath expect the
 * resulting form. The functions share no state and refuse input by returning nothing or false.
 */
#include "engine/custom_rule_checks.h"

namespace {

bool IsLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

// A colon is let through because a drive root needs one; SplitRoot and ResolveNames refuse it
// elsewhere.
bool HasForbiddenCharacter(const std::wstring& path) {
  for (wchar_t c : path) {
    if (c < 0x20 || c == L'*' || c == L'?' || c == L'|' || c == L'<' || c == L'>' || c == L'"') {
      return true;
    }
  }
  return false;
}

// Empty pieces are kept: "a||b" gives "a", "" and "b", and empty text gives one empty piece.
// ResolveNames skips them, while IsPlainMaskList refuses the whole list for one.
std::vector<std::wstring> SplitAt(const std::wstring& text, wchar_t separator) {
  std::vector<std::wstring> pieces;
  size_t start = 0;
  for (size_t end; (end = text.find(separator, start)) != std::wstring::npos; start = end + 1) {
    pieces.push_back(text.substr(start, end - start));
  }
  pieces.push_back(text.substr(start));
  return pieces;
}

// The names below the root with "." and ".." resolved; nothing when a ".."
// would leave the root or a name is one the system would change.
std::optional<std::vector<std::wstring>> ResolveNames(const std::wstring& rest) {
  std::vector<std::wstring> names;
  for (const std::wstring& name : SplitAt(rest, L'\\')) {
    if (name.empty() || name == L".") continue;
    if (name == L"..") {
      // In "a\..\..\b" the first ".." removes "a" and the second finds nothing left, so the path
      // is refused rather than held at the root.
      if (names.empty()) return std::nullopt;
      names.pop_back();
      continue;
    }
    // Windows drops dots and spaces at the end of a name, so "a." would reach "a" and escape a
    // comparison by text. A colon would name a stream.
    if (name.back() == L'.' || name.back() == L' ' || name.find(L':') != std::wstring::npos) {
      return std::nullopt;
    }
    names.push_back(name);
  }
  return names;
}

// The root of a full path ("X:\" or "\\server\share") and where the rest
// begins; nothing for any other kind of path.
std::optional<std::wstring> SplitRoot(const std::wstring& path, size_t* rest) {
  if (path.size() >= 3 && IsLetter(path[0]) && path[1] == L':' && path[2] == L'\\') {
    *rest = 3;
    return path.substr(0, 3);
  }
  if (!path.starts_with(L"\\\\")) return std::nullopt;
  size_t server_end = path.find(L'\\', 2);
  if (server_end == std::wstring::npos || server_end == 2) return std::nullopt;
  std::wstring server = path.substr(2, server_end - 2);
  if (server == L"." || server == L"?" || server == L"..") return std::nullopt;
  size_t share_end = path.find(L'\\', server_end + 1);
  if (share_end == std::wstring::npos) share_end = path.size();
  std::wstring share = path.substr(server_end + 1, share_end - server_end - 1);
  // IsPlainName refuses an empty share, so it must come first: back() needs at least one
  // character.
  if (!IsPlainName(share) || share.back() == L'.' || share.back() == L' ' ||
      server.find(L':') != std::wstring::npos) {
    return std::nullopt;
  }
  *rest = share_end;
  return path.substr(0, share_end);
}

// Replaces every occurrence of the macro; false when there was none.
bool ReplaceAll(std::wstring* text, const PathMacro& entry) {
  // An empty macro would match at every position without moving forward, and the loop below would
  // not end.
  if (entry.macro.empty() || text->find(entry.macro) == std::wstring::npos) return false;
  std::wstring replaced;
  size_t start = 0;
  // An inserted value is not searched again for the same macro, but macros later in the list do
  // see it.
  for (size_t at; (at = text->find(entry.macro, start)) != std::wstring::npos;
       start = at + entry.macro.size()) {
    replaced.append(*text, start, at - start).append(entry.value);
  }
  *text = replaced.append(*text, start, std::wstring::npos);
  return true;
}

wchar_t Folded(wchar_t c) { return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - 32) : c; }

}  // namespace

std::optional<std::wstring> ExpandRuleMacros(const std::wstring& path,
                                             const std::vector<PathMacro>& macros) {
  std::wstring result = path;
  for (const PathMacro& entry : macros) {
    if (ReplaceAll(&result, entry) && entry.value.empty()) return std::nullopt;
  }
  return result;
}

std::wstring ReplaceRuleMacros(const std::wstring& path, const std::vector<PathMacro>& macros) {
  std::wstring result = path;
  for (const PathMacro& entry : macros) ReplaceAll(&result, entry);
  return result;
}

std::optional<std::wstring> ResolveRulePath(const std::wstring& path) {
  std::wstring slashed = path;
  for (wchar_t& c : slashed) {
    if (c == L'/') c = L'\\';
  }
  if (HasForbiddenCharacter(slashed)) return std::nullopt;
  size_t rest = 0;
  std::optional<std::wstring> root = SplitRoot(slashed, &rest);
  if (!root) return std::nullopt;
  std::optional<std::vector<std::wstring>> names = ResolveNames(slashed.substr(rest));
  if (!names) return std::nullopt;
  std::wstring resolved = *root;
  for (const std::wstring& name : *names) {
    // A drive root already ends in "\" and a share root does not: "C:\" with "a" gives "C:\a", and
    // "\\s\d" with "a" gives "\\s\d\a".
    if (resolved.back() != L'\\') resolved += L'\\';
    resolved += name;
  }
  return resolved;
}

bool IsRootPath(const std::wstring& resolved) {
  size_t rest = 0;
  std::optional<std::wstring> root = SplitRoot(resolved, &rest);
  // "C:\a" has the root "C:\" and so differs from it. "\\s\d\" is not equal to its root "\\s\d"
  // either, which is why the argument must be resolved first.
  return root && *root == resolved;
}

bool IsPlainName(const std::wstring& name) {
  if (name.empty() || name == L".") return false;
  for (wchar_t c : name) {
    if (c < 0x20 || c == L'\\' || c == L'/' || c == L':') return false;
  }
  // Two dots in a row are refused anywhere, so "a..b" fails too. "*" and "?" pass, as masks need
  // them.
  return name.find(L"..") == std::wstring::npos;
}

bool IsPlainMaskList(const std::wstring& masks) {
  if (masks.empty()) return true;
  for (const std::wstring& mask : SplitAt(masks, L'|')) {
    if (!IsPlainName(mask)) return false;
  }
  return true;
}

bool SamePath(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Folded(a[i]) != Folded(b[i])) return false;
  }
  return true;
}
