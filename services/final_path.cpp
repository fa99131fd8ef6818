#include "services/final_path.h"

#include <optional>
#include <string>

#include "framework/scoped_handle.h"

namespace {

constexpr std::wstring_view kLocalPrefix = L"\\\\?\\";
constexpr std::wstring_view kUncPrefix = L"\\\\?\\UNC\\";

std::optional<std::wstring> FinalPathOf(HANDLE handle) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()),
                                             FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0) return std::nullopt;
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(length);
  }
}

// The path as a Win32 path of the kind a final path is given in.
std::wstring WithoutPrefix(std::wstring path) {
  if (path.starts_with(kUncPrefix)) return L"\\\\" + path.substr(kUncPrefix.size());
  if (path.starts_with(kLocalPrefix)) return path.substr(kLocalPrefix.size());
  return path;
}

bool SamePath(std::wstring_view a, std::wstring_view b) {
  return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

std::optional<std::wstring> FullPath(const std::wstring& path) {
  DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (length == 0) return std::nullopt;
  std::wstring full(length, L'\0');
  length = GetFullPathNameW(path.c_str(), length, full.data(), nullptr);
  if (length == 0 || length >= full.size()) return std::nullopt;
  full.resize(length);
  return full;
}

std::optional<std::wstring> OpenedFolderPath(const std::wstring& folder) {
  ScopedHandle handle(CreateFileW(folder.c_str(), 0,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!handle.IsValid()) return std::nullopt;
  return FinalPathOf(handle.Get());
}

// The name as its folder lists it: a short (8.3) name gives its long form.
std::wstring LongName(const std::wstring& path, const std::wstring& name) {
  if (name.find(L'~') == std::wstring::npos) return name;
  std::wstring long_path(MAX_PATH, L'\0');
  DWORD length =
      GetLongPathNameW(path.c_str(), long_path.data(), static_cast<DWORD>(long_path.size()));
  if (length == 0 || length >= long_path.size()) return name;
  long_path.resize(length);
  size_t slash = long_path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? long_path : long_path.substr(slash + 1);
}

// The folder's final path joined with the name: where the name itself lives
// when no folder of the path is a link.
bool IsInFinalFolder(const std::wstring& final, const std::wstring& path) {
  std::optional<std::wstring> full = FullPath(path);
  if (!full) return false;
  size_t slash = full->find_last_of(L'\\');
  if (slash == std::wstring::npos || slash + 1 == full->size()) return false;
  std::wstring folder = full->substr(0, slash + 1);
  std::optional<std::wstring> final_folder = OpenedFolderPath(folder);
  if (!final_folder) return false;
  std::wstring expected = WithoutPrefix(*final_folder);
  if (!expected.ends_with(L'\\')) expected += L'\\';
  return SamePath(final, expected + LongName(*full, full->substr(slash + 1)));
}

}  // namespace

bool OpenedByOwnName(HANDLE file, const CString& path, const std::wstring& expected) {
  std::optional<std::wstring> final = FinalPathOf(file);
  if (!final) return false;
  std::wstring reached = WithoutPrefix(*final);
  if (!expected.empty()) return SamePath(reached, expected);
  // A final path names no link: one equal to the path shows that no part of
  // the path, the name included, is a link, without a look at the folder.
  if (SamePath(reached, path.str())) return true;
  return IsInFinalFolder(reached, path.str());
}

std::optional<std::wstring> FinalFolderPath(const CString& folder) {
  std::optional<std::wstring> final = OpenedFolderPath(folder.str());
  if (!final) return std::nullopt;
  return WithoutPrefix(*final);
}

std::wstring PlaceBelow(const std::wstring& folder, const CString& name) {
  if (folder.ends_with(L'\\')) return folder + name.str();
  return folder + L'\\' + name.str();
}

bool IsSamePlace(const std::wstring& place, const std::wstring& other) {
  return SamePath(place, other);
}
