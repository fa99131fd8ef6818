#include <windows.h>

#include "app/main_app.h"
#include "services/log.h"
#include "ui/language_settings.h"
#include "ui/system_tray.h"

namespace {

// The process-wide objects, built in this order before the entry point runs
// and destroyed in the reverse order after it returns.
CMainApp theApp;
// The black and the white domain list belong to their own module
// (cleaners/browsers/web_lists.cpp); the white one writes its file at exit
// when it was used.
[[maybe_unused]] CLanguageSettings* const languageSettings = GetLanguageSettings();
[[maybe_unused]] const UINT taskbarCreatedMessage = TaskbarCreatedMessage();
[[maybe_unused]] CZorvCriticalSection& logLock = GetLogLock();

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR command_line, int) {
  return AfxWinMain(instance, command_line);
}
