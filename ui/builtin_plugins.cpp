#include "cleaners/browsers/ie_file_cache_plugin.h"
#include "cleaners/system/ms_office_rec_used_plugin.h"
#include "cleaners/system/win_rec_used_plugin.h"
#include "ui/ui_controller.h"

namespace {

template <typename Cleaner>
void Append(PluginList& cleaners, CUIController& owner, int group) {
  auto cleaner = std::make_unique<Cleaner>(&owner);
  cleaner->group = group;
  cleaners.push_back(std::move(cleaner));
}

}  // namespace

// The built-in cleaners in run order; the others join at their places as
// they are built.
PluginList CreateBuiltInPlugins(CUIController& owner) {
  PluginList cleaners;
  Append<CIEFileCachePlugin>(cleaners, owner, 1);

  Append<CWinRecUsedPlugin>(cleaners, owner, 3);
  Append<CMSOfficeRecUsedPlugin>(cleaners, owner, 3);

  return cleaners;
}
