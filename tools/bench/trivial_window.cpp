// The floor of a start under Wine: a program that shows one window and ends
// once it has been painted. It prints the moment of that paint, in
// milliseconds since 1970, as the program's own clock has it.
#include <windows.h>

#include <cstdio>

namespace {

constexpr ULONGLONG kUnixEpochIn100ns = 116444736000000000ULL;

void PrintNow() {
  FILETIME now;
  GetSystemTimePreciseAsFileTime(&now);
  const ULONGLONG ticks = (static_cast<ULONGLONG>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  std::printf("%.1f\n", static_cast<double>(ticks - kUnixEpochIn100ns) / 10000.0);
  std::fflush(stdout);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    EndPaint(window, &paint);
    PrintNow();
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  WNDCLASSW window_class = {};
  window_class.lpfnWndProc = WindowProc;
  window_class.hInstance = instance;
  window_class.lpszClassName = L"TrivialWindow";
  RegisterClassW(&window_class);
  HWND window = CreateWindowW(L"TrivialWindow", L"Trivial", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                              CW_USEDEFAULT, 320, 200, nullptr, nullptr, instance, nullptr);
  ShowWindow(window, SW_SHOW);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  return 0;
}
