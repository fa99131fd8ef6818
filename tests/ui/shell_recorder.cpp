#include "tests/ui/shell_recorder.h"

#include "services/shell_open.h"

namespace {

void Record(HWND, const CString& file, const CString& parameters, const CString& directory) {
  std::wstring line = file.str();
  for (const CString* part : {&parameters, &directory}) {
    if (!part->IsEmpty()) line += L" " + part->str();
  }
  ShellRecorder::opened().push_back(line);
}

}  // namespace

ShellRecorder::ShellRecorder() {
  opened().clear();
  SetShellOpenHandler(&Record);
}

ShellRecorder::~ShellRecorder() { SetShellOpenHandler(nullptr); }

std::vector<std::wstring>& ShellRecorder::opened() {
  static std::vector<std::wstring> lines;
  return lines;
}
