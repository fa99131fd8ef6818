#include "ui/language_folders.h"

#include <windows.h>

#include <algorithm>

#include "framework/scoped_handle.h"
#include "ui/language_settings.h"

namespace {

bool IsLanguageFolder(const WIN32_FIND_DATAW& found) {
  const CString name = found.cFileName;
  return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
         !(found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) && name.Left(1) != L"." &&
         name.CompareNoCase(L"Common") != 0 && IsPlainFolderName(name);
}

}  // namespace

std::vector<CString> FindLanguageFolders(const CString& pages_folder) {
  std::vector<CString> folders;
  WIN32_FIND_DATAW found;
  ScopedFindHandle search(FindFirstFileW(pages_folder + L"\\*", &found));
  if (!search.IsValid()) return folders;
  do {
    if (IsLanguageFolder(found)) folders.emplace_back(found.cFileName);
  } while (FindNextFileW(search.Get(), &found));
  std::sort(folders.begin(), folders.end());
  return folders;
}
