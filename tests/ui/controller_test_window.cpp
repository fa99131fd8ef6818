/*
 * Owns a hidden window whose procedure turns cleaner notices into controller calls; the window's
 * user data leads back to the object. The data carried in w_param is taken over before the
 * controller is looked at, so it is freed even when no controller is set.
 */
#include "tests/ui/controller_test_window.h"

#include "engine/plugin_messages.h"
#include "tests/support/message_pump.h"

namespace {

constexpr wchar_t kClassName[] = L"QuentorEraseControllerTest";

}  // namespace

ControllerTestWindow::ControllerTestWindow() {
  WNDCLASSW window_class = {};
  window_class.lpfnWndProc = &ControllerTestWindow::WindowProc;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = kClassName;
  // Registering the name again for a later window fails harmlessly, as the class stays registered
  // with the process.
  RegisterClassW(&window_class);
  window_ = CreateWindowExW(0, kClassName, L"", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                            nullptr, GetModuleHandleW(nullptr), nullptr);
  // Messages sent during CreateWindowExW arrive before this is set, which is why WindowProc allows
  // for a null self.
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

ControllerTestWindow::~ControllerTestWindow() {
  // Cleared first, so that the notices drained below free their data without reaching a
  // controller.
  controller_ = nullptr;
  MSG message;
  while (PeekMessageW(&message, window_, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  DestroyWindow(window_);
}

bool ControllerTestWindow::PumpUntil(const std::function<bool()>& condition, DWORD timeout_ms) {
  return window_ && PumpMessagesUntil(condition, timeout_ms);
}

LRESULT CALLBACK ControllerTestWindow::WindowProc(HWND window, UINT message, WPARAM w_param,
                                                  LPARAM l_param) {
  auto* self = reinterpret_cast<ControllerTestWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case kScanDoneMessage:
    case kEraseDoneMessage: {
      std::unique_ptr<CString> id = TakeDoneNoticeId(w_param);
      if (!self || !self->controller_) return 1;
      if (message == kScanDoneMessage) {
        self->controller_->OnScanDone(*id, static_cast<int>(l_param));
      } else {
        self->controller_->OnEraseDone(*id, static_cast<int>(l_param));
      }
      return 1;
    }
    case kProgressMessage: {
      std::unique_ptr<ProgressMessage> report = TakeProgressNotice(w_param);
      if (!self || !self->controller_) return 1;
      ++self->progressNotices;
      self->controller_->ShowScanProgress(report->pluginId, report->step, report->stepCount,
                                          report->text.c_str());
      return 1;
    }
    default:
      return DefWindowProcW(window, message, w_param, l_param);
  }
}
