#pragma once

#include <map>
#include <string>

#include "framework/cstring.h"

// Option name to text value; a missing name reads as empty text.
using OptionMap = std::map<std::wstring, std::wstring>;

// What a cleaner needs of the object that owns and drives it. The three
// posting operations are called from worker threads, return at once and
// post nothing when there is no main window.
class CPluginOwner {
 public:
  virtual CString GetLanguage() = 0;
  virtual OptionMap GetOptions() = 0;
  virtual void PostProgress(const CString& plugin_id, int step, int step_count,
                            const std::wstring& text) = 0;
  virtual void NotifyScanDone(const CString& plugin_id, int result) = 0;
  virtual void NotifyEraseDone(const CString& plugin_id, int result) = 0;

 protected:
  ~CPluginOwner() = default;
};
