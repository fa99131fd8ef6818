#pragma once

#include "cleaners/system/recent_doc_plugin.h"

// The recent-document lists of Microsoft Office: Word's own list, reached
// through Word's automation, and the numbered registry lists of the other
// programs. The erase also empties the Office Recent folder.
class CMSOfficeRecUsedPlugin : public CRecentDocPlugin {
 public:
  explicit CMSOfficeRecUsedPlugin(CPluginOwner* owner);
  ~CMSOfficeRecUsedPlugin() override;

  int RenderDetails(ElementRef element) override;
  int RenderReport(ElementRef element) override;
  int Scan() override;
  int Erase() override;

  // Open the n-th (from 1) document of Word's list and of the registry lists.
  void OpenWordDoc(int n) const;
  void OpenOfficeDoc(int n) const;

 protected:
  RecentDocList officeDocuments;
  RecentDocList wordDocuments;
  bool officeCleared = false;
  bool wordCleared = false;
};
