#pragma once

#include "cleaners/browsers/domain_entry.h"
#include "cleaners/browsers/domain_view.h"
#include "cleaners/browsers/netscape_cookies.h"
#include "engine/plugin.h"
#include "htmlview/html_memory.h"

// The "cookies.txt" files of the Mozilla, Firefox and Netscape 4 profiles,
// one row per domain, black-listed ones first. The erase keeps white-listed
// domains (and, when asked, all but black-listed ones) and rewrites each file
// without the other domains' lines. Files a killed erase left beside a
// cookies file are traces too: listed after the domains and erased, but for
// the two texts of an erase cut between its moves (IsCutSwapText).
class CNetscapeCookiesPlugin : public CPlugin {
 public:
  explicit CNetscapeCookiesPlugin(CPluginOwner* owner);
  ~CNetscapeCookiesPlugin() override;

  int RenderDetails(ElementRef element) override;
  int RenderReport(ElementRef element) override;
  int OnClick(const CString& command, ElementRef element) override;
  int Scan() override;
  int Erase() override;

 protected:
  void ReadOptions();
  // The leftover rows of a view: `fragment` filled for each leftover.
  HtmlString LeftoverRows(const wchar_t* fragment) const;

  CDomainMap domains;
  DomainView view;
  bool deleteBlackListedOnly = false;
  bool overwrite = true;
  CookieScanFiles scanned;
};
