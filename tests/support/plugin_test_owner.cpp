/*
 * Gives a test a hidden window that plays the owner of a cleaner. The posting and notify methods
 * turn each call into a window message, WindowProc takes its payload and stores it in notices_ or
 * progress, and the Wait methods pump messages until those lists hold enough. WindowProc finds its
 * object through the window's user data, so the window and the object must end together. posted_
 * counts successful posts and received_ counts payloads taken, which lets a test compare the two.
 */
#include "tests/support/plugin_test_owner.h"

#include <gtest/gtest.h>

#include "engine/plugin_messages.h"
#include "tests/support/message_pump.h"

namespace {

constexpr wchar_t kClassName[] = L"QuentorEraseTestOwner";

void RegisterOwnerClass(WNDPROC procedure) {
  WNDCLASSW window_class = {};
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = kClassName;
  RegisterClassW(&window_class);  // fails harmlessly when already registered
}

}  // namespace

PluginTestOwner::PluginTestOwner(CString language) : language_(std::move(language)) {
  RegisterOwnerClass(&PluginTestOwner::WindowProc);
  window_ = CreateWindowExW(0, kClassName, L"", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                            nullptr, GetModuleHandleW(nullptr), nullptr);
  // Set only after creation, so messages sent during CreateWindowExW find a null owner; they go to
  // the default branch, which does not use it.
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

// Must run on the thread that created the window, since only that thread can take its messages and
// destroy it.
PluginTestOwner::~PluginTestOwner() {
  // Take what is still queued so that no payload is left behind.
  MSG message;
  while (PeekMessageW(&message, window_, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  DestroyWindow(window_);
}

void PluginTestOwner::PostProgress(const CString& plugin_id, int step, int step_count,
                                   const std::wstring& text) {
  if (PostProgressNotice(window_, plugin_id, step, step_count, text)) ++posted_;
}

void PluginTestOwner::NotifyScanDone(const CString& plugin_id, int result) {
  if (PostDoneNotice(window_, kScanDoneMessage, plugin_id, result)) ++posted_;
}

void PluginTestOwner::NotifyEraseDone(const CString& plugin_id, int result) {
  if (PostDoneNotice(window_, kEraseDoneMessage, plugin_id, result)) ++posted_;
}

// Hands out the oldest notice and removes it, so several queued notices come back one per call in
// order of arrival. On false, *notice is left unchanged.
bool PluginTestOwner::WaitForNotice(Notice* notice, DWORD timeout_ms) {
  // No display: windows need Xvfb.
  if (!window_ || !PumpMessagesUntil([this] { return !notices_.empty(); }, timeout_ms)) {
    return false;
  }
  *notice = notices_.front();
  notices_.erase(notices_.begin());
  return true;
}

bool PluginTestOwner::WaitForProgress(size_t count, DWORD timeout_ms) {
  return window_ &&
         PumpMessagesUntil([this, count] { return progress.size() >= count; }, timeout_ms);
}

PluginTestOwner::Notice PluginTestOwner::Run(CPlugin& plugin, HANDLE cancel_event, bool erase) {
  if (erase) {
    plugin.StartErase(cancel_event);
  } else {
    plugin.StartScan(cancel_event);
  }
  // Stays zeroed when the wait times out, so the caller gets message 0 besides the failed
  // expectation.
  Notice notice = {};
  EXPECT_TRUE(WaitForNotice(&notice));
  EXPECT_TRUE(plugin.WaitForWorker(30000));
  return notice;
}

LRESULT CALLBACK PluginTestOwner::WindowProc(HWND window, UINT message, WPARAM w_param,
                                             LPARAM l_param) {
  auto* owner = reinterpret_cast<PluginTestOwner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case kScanDoneMessage:
    case kEraseDoneMessage: {
      // The unique_ptr owns the payload behind w_param, so a message must be dispatched only once.
      std::unique_ptr<CString> id = TakeDoneNoticeId(w_param);
      ++owner->received_;
      owner->notices_.push_back({message, id->str(), static_cast<int>(l_param)});
      return 0;
    }
    case kProgressMessage: {
      std::unique_ptr<ProgressMessage> report = TakeProgressNotice(w_param);
      ++owner->received_;
      owner->progress.push_back(
          {report->pluginId.str(), report->text, report->step, report->stepCount});
      return 0;
    }
    default:
      return DefWindowProcW(window, message, w_param, l_param);
  }
}
