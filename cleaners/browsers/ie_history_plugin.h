#pragma once

#include "cleaners/browsers/cache_folders.h"
#include "cleaners/browsers/domain_entry.h"
#include "cleaners/browsers/domain_view.h"
#include "engine/plugin.h"

// Internet Explorer's browsing history, one row per domain, most visited
// first, with its latest visit. The erase removes every domain's history
// entries and then overwrites and erases the whole History folder.
class CIEHistoryPlugin : public CPlugin {
 public:
  explicit CIEHistoryPlugin(CPluginOwner* owner);
  ~CIEHistoryPlugin() override;

  int RenderDetails(ElementRef element) override;
  int RenderReport(ElementRef element) override;
  int OnClick(const CString& command, ElementRef element) override;
  int Scan() override;
  int Erase() override;

 protected:
  // The History folder, not created when missing.
  virtual bool FindHistoryFolder(CString* folder);

  CDomainMap domains;
  DomainView view;
  // What the last erase of the whole folder did.
  FolderEraseTally folderErase;
};
