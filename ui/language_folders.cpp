/*
 * Lists one folder, keeps the entries that qualify as language folders and sorts their names.
 */
#include "ui/language_folders.h"

#include <windows.h>

#include <algorithm>

#include "services/folder_listing.h"
#include "ui/language_settings.h"

namespace {

bool IsLanguageFolder(const FolderEntry& entry) {
  // The leading-dot test also drops "." and "..", and "Common" is left out in any letter case
  // because it holds the shared fragments.
  return (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) &&
         !(entry.attributes & FILE_ATTRIBUTE_HIDDEN) && entry.name.Left(1) != L"." &&
         entry.name.CompareNoCase(L"Common") != 0 && IsPlainFolderName(entry.name);
}

}  // namespace

std::vector<CString> FindLanguageFolders(const CString& pages_folder) {
  std::vector<FolderEntry> entries;
  ListEntries(pages_folder, L"*", &entries);
  std::vector<CString> folders;
  for (const FolderEntry& entry : entries) {
    if (IsLanguageFolder(entry)) folders.push_back(entry.name);
  }
  std::sort(folders.begin(), folders.end());
  return folders;
}
