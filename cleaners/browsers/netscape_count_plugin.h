#pragma once

#include "cleaners/browsers/domain_entry.h"
#include "cleaners/browsers/domain_view.h"
#include "engine/plugin.h"

class CProgressReporter;

// A profile-file cleaner that shows how many entries each site has, most
// first, and erases whole files: one result for every row of its report.
class CNetscapeCountPlugin : public CPlugin {
 public:
  using CPlugin::CPlugin;
  ~CNetscapeCountPlugin() override;

  int RenderDetails(ElementRef element) override;
  int RenderReport(ElementRef element) override;

 protected:
  using Gather = bool (*)(CDomainMap& domains, CProgressReporter* reporter);
  // Refills the map and the view: 0 read, 1 the gathering failed, 3 cancelled
  // (the view then stays empty).
  int ScanWith(Gather gather);

  CDomainMap domains;
  DomainView view;
  bool erased = false;
  bool atRestart = false;  // a file erased waits for the next restart
};
