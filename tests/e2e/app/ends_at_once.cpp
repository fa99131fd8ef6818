// A test program that ends as a failed start does: it makes a window (which
// brings up Wine's desktop when none runs), logs a line beside itself, says
// its last words on its standard error and ends with exit code 7. Given
// "answer", it also answers on its standard output, as a probe does (to a
// pipe: in a file both outputs share, Wine writes each at its own place).
// Given "crash", it crashes instead, once its window is made.
#include <windows.h>

#include <cstdio>
#include <cwchar>

#include "services/log.h"
#include "services/text_file.h"

int wmain(int argc, wchar_t** argv) {
  HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  if (argc > 1 && std::wcscmp(argv[1], L"crash") == 0) {
    RaiseException(EXCEPTION_ACCESS_VIOLATION, EXCEPTION_NONCONTINUABLE, 0, nullptr);
  }
  if (window) DestroyWindow(window);
  SetCurrentDirectoryW(GetProgramFolder());
  Log(L"%s", L"ends_at_once: its last log line\n");
  std::fputs("ends_at_once: its last words\n", stderr);
  if (argc > 1 && std::wcscmp(argv[1], L"answer") == 0) std::puts("ends_at_once: its answer");
  return 7;
}
