#pragma once

#include "cleaners/browsers/cache_folders.h"
#include "cleaners/browsers/domain_entry.h"
#include "cleaners/browsers/domain_view.h"
#include "engine/plugin.h"

// Internet Explorer's temporary internet files, one row per web domain,
// largest first. The erase removes every domain's cache entries and then
// overwrites and erases the whole cache folder.
class CIEFileCachePlugin : public CPlugin {
 public:
  explicit CIEFileCachePlugin(CPluginOwner* owner);
  ~CIEFileCachePlugin() override;

  int RenderDetails(ElementRef element) override;
  int RenderReport(ElementRef element) override;
  int OnClick(const CString& command, ElementRef element) override;
  int Scan() override;
  int Erase() override;

 protected:
  // The Temporary Internet Files folder, not created when missing.
  virtual bool FindCacheFolder(CString* folder);

  CDomainMap domains;
  DomainView view;
  // What the last erase of the whole folder did.
  FolderEraseTally folderErase;
  bool overwrite = true;
};
