#pragma once

#include "cleaners/system/recycle_bin.h"
#include "engine/plugin.h"

// The recycle bins of the fixed drives: one row per drive with the shell's
// count. The erase destroys their contents file by file, then has the shell
// empty each bin.
class CRecycleBinPlugin : public CPlugin {
 public:
  explicit CRecycleBinPlugin(CPluginOwner* owner);
  ~CRecycleBinPlugin() override;

  int RenderDetails(ElementRef element) override;
  int RenderReport(ElementRef element) override;
  int Invalidate(ElementRef element) override;
  int Scan() override;
  int Erase() override;

 protected:
  RecycleBinVolumes volumes;
  RecycleBinInfo totals;
  bool overwrite = true;

 private:
  void ReadOverwriteOption();
  CString RenderPage(const wchar_t* page, const wchar_t* row, const wchar_t* total,
                     bool report) const;
  // The fragment with its numbers, or nothing when both are 0.
  CString Line(const wchar_t* fragment, int64_t items, int64_t bytes) const;
};
