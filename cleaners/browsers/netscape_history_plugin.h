#pragma once

#include "cleaners/browsers/netscape_count_plugin.h"

// The browsing history of the Mozilla, Firefox and Netscape 4 profiles: the
// hosts of the addresses in each "history.dat", most visited first. The
// erase overwrites and deletes the whole files.
class CNetscapeHistoryPlugin : public CNetscapeCountPlugin {
 public:
  explicit CNetscapeHistoryPlugin(CPluginOwner* owner);

  int Scan() override;
  int Erase() override;
};
