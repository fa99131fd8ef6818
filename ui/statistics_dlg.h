#pragma once

#include <vector>

#include "engine/plugin_statistics.h"
#include "framework/ole_date_time.h"
#include "ui/html_page_dlg.h"

// The modal statistics window: every cleaner's erased items and bytes in all,
// today and in the last erase, with their totals. It works on the caller's
// copies; the caller applies the switch and a clearing once it closed.
class CStatisticsDlg : public CHtmlPageDlg {
 public:
  static constexpr UINT kTemplateId = 135;

  // names and records are the caller's, one per cleaner in the same order;
  // "btn_clean" zeroes the records.
  CStatisticsDlg(bool enabled, const std::vector<CString>* names,
                 std::vector<PluginStatistics>* records, const CString& page,
                 const CString& language, CWnd* parent);

  BOOL OnInitDialog() override;
  void OnDocumentComplete(IDispatch* source, LPCTSTR address) override;

  void LoadButtons();
  CString BuildPage() const;
  void RefreshStatArea();
  virtual HRESULT OnControlClick(IHTMLElement* element);

  bool IsEnabled() const { return enabled_; }
  bool IsCleared() const { return cleared_; }

  // Set by the caller before the window is shown.
  COleDateTime lastCleanup;

  DECLARE_DHTML_EVENT_MAP()

 private:
  CString LastCleanupText() const;

  std::vector<PluginStatistics>* records_;
  const std::vector<CString>* names_;
  bool cleared_ = false;
  bool enabled_;
  const CString language_;
};
