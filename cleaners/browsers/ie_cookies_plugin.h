#pragma once

#include "cleaners/browsers/domain_entry.h"
#include "cleaners/browsers/domain_view.h"
#include "engine/plugin.h"
#include "htmlview/html_memory.h"

// Internet Explorer's cookies, one row per domain, most cookies first, the
// black-listed domains shown first. The erase keeps white-listed domains
// and, with "DeleteBlListOnly" on, every domain that is not black-listed.
class CIECookiesPlugin : public CPlugin {
 public:
  explicit CIECookiesPlugin(CPluginOwner* owner);
  ~CIECookiesPlugin() override;

  int RenderDetails(ElementRef element) override;
  int RenderReport(ElementRef element) override;
  int OnClick(const CString& command, ElementRef element) override;
  int Scan() override;
  int Erase() override;

  // Appends the rows of the black-listed domains, or of the others, in view
  // order; returns how many black-listed rows it appended.
  int RenderDomainRows(HtmlString& rows, bool black_listed_pass);

 protected:
  CDomainMap domains;
  DomainView view;
  bool deleteBlackListedOnly = false;
  bool overwrite = true;

 private:
  void SetListFlags();
};
