#pragma once

#include <windows.h>

#include <functional>

// A message-only window of the user-interface thread. Any thread may hand it
// work; the work runs on that thread when its message loop (any loop, nested
// modal ones included) reaches the message.
class UiTaskWindow {
 public:
  using Task = std::function<void()>;
  using TimerHandler = std::function<void(UINT_PTR timer)>;

  // Made on the thread whose loop is to run the tasks.
  explicit UiTaskWindow(TimerHandler on_timer = nullptr);
  ~UiTaskWindow();
  UiTaskWindow(const UiTaskWindow&) = delete;
  UiTaskWindow& operator=(const UiTaskWindow&) = delete;

  // From any thread; false when the window is gone (the task is dropped).
  bool Post(Task task) const;
  HWND hwnd() const { return hwnd_; }
  DWORD thread_id() const { return thread_id_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

  HWND hwnd_ = nullptr;
  DWORD thread_id_ = 0;
  TimerHandler on_timer_;
};
