#pragma once

#include "cleaners/system/recent_doc_plugin.h"

// The shortcuts of the user's Recent folder, one row per document they
// point to. The erase removes the shortcuts and the folder's whole content.
class CWinRecUsedPlugin : public CRecentDocPlugin {
 public:
  explicit CWinRecUsedPlugin(CPluginOwner* owner);
  ~CWinRecUsedPlugin() override;

  int RenderDetails(ElementRef element) override;
  int RenderReport(ElementRef element) override;
  int Scan() override;
  int Erase() override;

  // Opens the n-th listed document (from 1).
  void OpenDoc(int n) const;

 protected:
  RecentDocList documents;
  bool erased = false;
};
