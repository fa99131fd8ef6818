#include "cleaners/browsers/ie_file_cache_plugin.h"
#include "cleaners/browsers/netscape_cache_plugin.h"
#include "cleaners/browsers/netscape_cookies_plugin.h"
#include "cleaners/browsers/netscape_forms_plugin.h"
#include "cleaners/browsers/netscape_history_plugin.h"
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

  Append<CNetscapeHistoryPlugin>(cleaners, owner, 2);
  Append<CNetscapeCookiesPlugin>(cleaners, owner, 2);
  Append<CNetscapeFileCachePlugin>(cleaners, owner, 2);
  Append<CNetscapeFormsManagerPlugin>(cleaners, owner, 2);
  return cleaners;
}
