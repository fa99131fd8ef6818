#pragma once

#include <windows.h>

#include <atomic>
#include <string>
#include <vector>

#include "engine/plugin.h"
#include "engine/plugin_owner.h"

// Drives cleaners the way the main window does: its posting operations post
// the real notices, with their heap payloads, to a hidden window of its own,
// whose procedure takes and frees them.
class PluginTestOwner : public CPluginOwner {
 public:
  struct Notice {
    UINT message;
    std::wstring pluginId;
    int result;
  };
  struct Progress {
    std::wstring pluginId;
    std::wstring text;
    int step;
    int stepCount;
  };

  explicit PluginTestOwner(CString language = L"English");
  ~PluginTestOwner();
  PluginTestOwner(const PluginTestOwner&) = delete;
  PluginTestOwner& operator=(const PluginTestOwner&) = delete;

  CString GetLanguage() override { return language_; }
  OptionMap GetOptions() override { return options; }
  void PostProgress(const CString& plugin_id, int step, int step_count,
                    const std::wstring& text) override;
  void NotifyScanDone(const CString& plugin_id, int result) override;
  void NotifyEraseDone(const CString& plugin_id, int result) override;

  // Runs the message loop until a scan or erase notice arrives; false on
  // time-out.
  bool WaitForNotice(Notice* notice, DWORD timeout_ms = 30000);

  // Runs the message loop until that many progress reports have arrived;
  // false on time-out.
  bool WaitForProgress(size_t count = 1, DWORD timeout_ms = 30000);

  // Starts the cleaner's scan or erase and waits for its notice and for its
  // worker to end.
  Notice Run(CPlugin& plugin, HANDLE cancel_event, bool erase);

  HWND window() const { return window_; }
  int posted() const { return posted_; }
  int received() const { return received_; }

  OptionMap options;
  std::vector<Progress> progress;

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM w_param, LPARAM l_param);

  CString language_;
  HWND window_ = nullptr;
  std::atomic<int> posted_{0};
  int received_ = 0;
  std::vector<Notice> notices_;
};
