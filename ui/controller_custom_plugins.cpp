/*
 * Appends a cleaner of group 0 for each *.pld file that loads; one that fails to load is destroyed
 * with its pointer.
 */
#include "engine/custom_plugin.h"
#include "services/folder_listing.h"
#include "ui/ui_controller.h"

void CUIController::LoadCustomPlugins(const std::wstring& folder) {
  std::vector<CString> files;
  if (!ListFiles(folder, &files, L"*.pld")) return;
  for (const CString& file : files) {
    auto cleaner = std::make_unique<CCustomPlugin>(this);
    cleaner->group = 0;
    if (cleaner->LoadFromFile(file.str())) cleaners.push_back(std::move(cleaner));
  }
}
