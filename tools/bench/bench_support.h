#pragma once

#include <windows.h>

#include <string>

#include "engine/plugin_owner.h"

// The benchmarks' clock and a cleaner owner that takes every notice and
// keeps none, with English fragments and no options.

inline double Seconds() {
  LARGE_INTEGER now, frequency;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

class QuietOwner : public CPluginOwner {
 public:
  CString GetLanguage() override { return L"English"; }
  OptionMap GetOptions() override { return {}; }
  void PostProgress(const CString&, int, int, const std::wstring&) override {}
  void NotifyScanDone(const CString&, int) override {}
  void NotifyEraseDone(const CString&, int) override {}
};
