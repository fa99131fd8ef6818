/*
 * Carries tasks to the thread that made the window: Post moves a task to the heap and sends its
 * address in a message, and WindowProc takes it back, runs it and deletes it. Timer messages reach
 * on_timer_ through the object pointer kept in the window's user data.
 */
#include "htmlview/ui_task_window.h"

#include <memory>

namespace {

constexpr UINT kRunTask = WM_APP + 0x3A1;
const wchar_t kClassName[] = L"QuentorErase.UiTaskWindow";

void RegisterOnce(WNDPROC procedure) {
  WNDCLASSW window_class = {};
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = kClassName;
  RegisterClassW(&window_class);  // fails harmlessly once registered
}

}  // namespace

UiTaskWindow::UiTaskWindow(TimerHandler on_timer)
    : thread_id_(GetCurrentThreadId()), on_timer_(std::move(on_timer)) {
  RegisterOnce(&UiTaskWindow::WindowProc);
  hwnd_ = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                          GetModuleHandleW(nullptr), nullptr);
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

UiTaskWindow::~UiTaskWindow() {
  HWND hwnd = hwnd_;
  // Cleared first, so that a Post made while a queued task is being destroyed is refused.
  hwnd_ = nullptr;
  // Tasks still queued for the window are freed unrun.
  MSG message;
  // DestroyWindow would discard these messages without freeing the tasks they point to. The filter
  // leaves other messages alone.
  while (PeekMessageW(&message, hwnd, kRunTask, kRunTask, PM_REMOVE)) {
    delete reinterpret_cast<Task*>(message.lParam);
  }
  DestroyWindow(hwnd);
}

bool UiTaskWindow::Post(Task task) const {
  auto owned = std::make_unique<Task>(std::move(task));
  if (!hwnd_ || !PostMessageW(hwnd_, kRunTask, 0, reinterpret_cast<LPARAM>(owned.get()))) {
    return false;
  }
  owned.release();  // the message owns it now
  return true;
}

LRESULT CALLBACK UiTaskWindow::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kRunTask) {
    // Owned before the call, so the task is freed even if it throws.
    std::unique_ptr<Task> task(reinterpret_cast<Task*>(lparam));
    (*task)();
    return 0;
  }
  if (message == WM_TIMER) {
    auto* self = reinterpret_cast<UiTaskWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self && self->on_timer_) self->on_timer_(wparam);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}
