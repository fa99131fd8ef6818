#pragma once

#include "cleaners/browsers/domain_entry.h"
#include "cleaners/browsers/domain_view.h"
#include "engine/plugin.h"

// Internet Explorer's form AutoComplete entries, one row per field name or
// web site, most entries first. The erase deletes the user's whole
// AutoComplete tree.
class CIEFormsAutocompletePlugin : public CPlugin {
 public:
  explicit CIEFormsAutocompletePlugin(CPluginOwner* owner);
  ~CIEFormsAutocompletePlugin() override;

  int RenderDetails(ElementRef element) override;
  int RenderReport(ElementRef element) override;
  int Scan() override;
  int Erase() override;

 protected:
  CDomainMap domains;
  DomainView view;
  bool erased = false;
};
