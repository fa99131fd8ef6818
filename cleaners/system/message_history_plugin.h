#pragma once

#include "cleaners/system/history_files.h"
#include "engine/plugin.h"
#include "htmlview/html_memory.h"

// The message histories of ICQ Lite 5, ICQ Pro 2003b and MSN Messenger 7.0,
// one table per messenger. The erase finds the files anew and deletes them
// without overwriting.
class CMessageHistoryPlugin : public CPlugin {
 public:
  explicit CMessageHistoryPlugin(CPluginOwner* owner);
  ~CMessageHistoryPlugin() override;

  int RenderDetails(ElementRef element) override;
  int RenderReport(ElementRef element) override;
  int Scan() override;
  int Erase() override;

  // Open the n-th file (from 1) of the last scan's list through the shell;
  // a number past the list does nothing.
  void OpenIcqLite5File(int n);
  void OpenMsn70File(int n);

 protected:
  void RenderHistoryRows(HtmlString& rows, const CString& header, const HistoryList& list,
                         const wchar_t* prefix, bool details) const;

  HistoryList icqLite5;
  HistoryList icqPro2003b;
  HistoryList msn70;
  HistoryList erasedIcqLite5;
  HistoryList erasedIcqPro2003b;
  HistoryList erasedMsn70;
  // The pause that ends every scan.
  DWORD scanPauseMs = 7500;

 private:
  HtmlString RenderTables(const HistoryList* const lists[3], bool details, size_t* count) const;
  void OpenFile(const HistoryList& list, int n);
};
