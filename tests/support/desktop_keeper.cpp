// Holds Wine's desktop for a test run. Started once with the prefix, its
// output away from every test, it keeps a hidden window until the prefix's
// server ends. Without it the desktop ends a second after its last user, and
// the next program that makes a window brings up a new one, which inherits
// that program's output: a test runner then waits for the desktop to end.
//   desktop_keeper          hold the desktop
//   desktop_keeper --wait   end (0) once a keeper holds it, 1 after a minute
#include <windows.h>

#include <cwchar>

namespace {

constexpr wchar_t kHeldEvent[] = L"QuentorErase.TestDesktopHeld";
constexpr DWORD kWaitMs = 60000;

int WaitUntilHeld() {
  HANDLE held = CreateEventW(nullptr, TRUE, FALSE, kHeldEvent);
  if (!held) return 1;
  const DWORD waited = WaitForSingleObject(held, kWaitMs);
  CloseHandle(held);
  return waited == WAIT_OBJECT_0 ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc > 1 && wcscmp(argv[1], L"--wait") == 0) return WaitUntilHeld();
  HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  HANDLE held = CreateEventW(nullptr, TRUE, FALSE, kHeldEvent);
  if (!window || !held) return 1;
  SetEvent(held);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  return 0;
}
