/*
 * Builds the list of built-in cleaners, each made with a pointer to the controller and given the
 * group number under which the plugins area shows it. The list owns the cleaners.
 */
#include "cleaners/browsers/ie_cookies_plugin.h"
#include "cleaners/browsers/ie_file_cache_plugin.h"
#include "cleaners/browsers/ie_forms_autocomplete_plugin.h"
#include "cleaners/browsers/ie_history_plugin.h"
#include "cleaners/browsers/netscape_cache_plugin.h"
#include "cleaners/browsers/netscape_cookies_plugin.h"
#include "cleaners/browsers/netscape_forms_plugin.h"
#include "cleaners/browsers/netscape_history_plugin.h"
#include "cleaners/system/message_history_plugin.h"
#include "cleaners/system/ms_office_rec_used_plugin.h"
#include "cleaners/system/recycle_bin_plugin.h"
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

// The built-in cleaners in run order.
PluginList CreateBuiltInPlugins(CUIController& owner) {
  PluginList cleaners;
  // Cleaners of one group must stay next to each other: the plugins area writes a heading whenever
  // a nonzero group number differs from that of the row before, so the order 1, 2, 1 would show
  // the heading of group 1 twice.
  Append<CIEHistoryPlugin>(cleaners, owner, 1);
  Append<CIECookiesPlugin>(cleaners, owner, 1);
  Append<CIEFileCachePlugin>(cleaners, owner, 1);
  Append<CIEFormsAutocompletePlugin>(cleaners, owner, 1);
  Append<CNetscapeHistoryPlugin>(cleaners, owner, 2);
  Append<CNetscapeCookiesPlugin>(cleaners, owner, 2);
  Append<CNetscapeFileCachePlugin>(cleaners, owner, 2);
  Append<CNetscapeFormsManagerPlugin>(cleaners, owner, 2);
  Append<CWinRecUsedPlugin>(cleaners, owner, 3);
  Append<CMSOfficeRecUsedPlugin>(cleaners, owner, 3);
  // Group 0 means no group, so these get no heading.
  Append<CMessageHistoryPlugin>(cleaners, owner, 0);
  Append<CRecycleBinPlugin>(cleaners, owner, 0);
  return cleaners;
}
