#pragma once

#include <windows.h>

#include <functional>

#include "ui/ui_controller.h"

// Stands in for the main window: a hidden window that hands the cleaners'
// notices to the controller the way the main window does.
class ControllerTestWindow : public CUIControllerOwner {
 public:
  ControllerTestWindow();
  ~ControllerTestWindow();
  ControllerTestWindow(const ControllerTestWindow&) = delete;
  ControllerTestWindow& operator=(const ControllerTestWindow&) = delete;

  HWND GetNoticeWindow() const override { return window_; }
  void OnCancel() override { ++closeActions; }

  void SetController(CUIController* controller) { controller_ = controller; }
  // Runs the message loop until the condition holds; false on time-out.
  bool PumpUntil(const std::function<bool()>& condition, DWORD timeout_ms = 30000);

  int closeActions = 0;
  int progressNotices = 0;

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM w_param, LPARAM l_param);

  HWND window_ = nullptr;
  CUIController* controller_ = nullptr;
};
