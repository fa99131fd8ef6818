#include <windows.h>

#include "services/text_file.h"

namespace {

constexpr int kExitCode = 1;

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // Pages, lists and the log are found relative to the program's folder.
  if (!SetCurrentDirectoryW(GetProgramFolder())) return -1;
  return kExitCode;
}
