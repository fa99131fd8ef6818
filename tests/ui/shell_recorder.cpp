/*
 * Replaces the handlers for shell opens and web pages with ones that only note the request, and
 * removes them again when the recorder ends. The notes lie in static lists, because plain function
 * handlers have no object to write to.
 */
#include "tests/ui/shell_recorder.h"

#include "services/shell_open.h"
#include "ui/web_page.h"

namespace {

bool Record(HWND, const CString& file, const CString& parameters, const CString& directory) {
  std::wstring line = file.str();
  for (const CString* part : {&parameters, &directory}) {
    if (!part->IsEmpty()) line += L" " + part->str();
  }
  ShellRecorder::opened().push_back(line);
  return true;
}

void RecordWebPage(const CString& address) { ShellRecorder::webPages().push_back(address.str()); }

}  // namespace

ShellRecorder::ShellRecorder() {
  // The lists outlive each recorder, so a new one starts by emptying them.
  opened().clear();
  webPages().clear();
  SetShellOpenHandler(&Record);
  SetWebPageHandler(&RecordWebPage);
}

ShellRecorder::~ShellRecorder() {
  SetShellOpenHandler(nullptr);
  SetWebPageHandler(nullptr);
}

std::vector<std::wstring>& ShellRecorder::opened() {
  static std::vector<std::wstring> lines;
  return lines;
}

std::vector<std::wstring>& ShellRecorder::webPages() {
  static std::vector<std::wstring> addresses;
  return addresses;
}
