#pragma once

#include "cleaners/browsers/netscape_count_plugin.h"

// The saved sign-ons and form data of the Mozilla and Netscape 4 profiles:
// the files the preferences name, counted by site. The erase always
// overwrites and deletes those files.
class CNetscapeFormsManagerPlugin : public CNetscapeCountPlugin {
 public:
  explicit CNetscapeFormsManagerPlugin(CPluginOwner* owner);

  int Scan() override;
  // 1 when a named file stayed.
  int Erase() override;
};
