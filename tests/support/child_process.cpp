/*
 * Runs named routines in copies of the test binary. StartChild builds the command line that
 * RunChildRoutineFromCommandLine recognises in the new process, which looks the name up in its own
 * map of registered routines. WaitForExitCode then fetches the code the child ended with.
 */
#include "tests/support/child_process.h"

#include <map>

namespace {

// Being local, the map is made at its first use, so routines can register during static
// initialisation whatever order the source files come in.
std::map<std::wstring, ChildRoutine>& Routines() {
  static std::map<std::wstring, ChildRoutine> routines;
  return routines;
}

std::wstring OwnPath() {
  wchar_t path[MAX_PATH * 2] = L"";
  GetModuleFileNameW(nullptr, path, MAX_PATH * 2);
  return path;
}

}  // namespace

bool RegisterChildRoutine(const std::wstring& name, ChildRoutine routine) {
  Routines()[name] = std::move(routine);
  return true;
}

bool RunChildRoutineFromCommandLine(int argc, wchar_t** argv, int* exit_code) {
  if (argc < 3 || std::wstring(argv[1]) != L"--child") return false;
  auto found = Routines().find(argv[2]);
  *exit_code = found == Routines().end() ? 99 : found->second(argc > 3 ? argv[3] : L"");
  // An unknown name also returns true, with exit code 99, so the caller can tell it from a command
  // line that asks for no routine.
  return true;
}

ScopedHandle StartChild(const std::wstring& name, const std::wstring& argument) {
  // Only the path and the argument are quoted, so a routine's name must hold no spaces.
  std::wstring command = L"\"" + OwnPath() + L"\" --child " + name;
  if (!argument.empty()) command += L" \"" + argument + L"\"";
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  // CreateProcessW may write into the command line, hence the modifiable buffer.
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &info)) {
    return ScopedHandle();
  }
  CloseHandle(info.hThread);
  return ScopedHandle(info.hProcess);
}

DWORD WaitForExitCode(const ScopedHandle& process, DWORD timeout_ms) {
  if (WaitForSingleObject(process.Get(), timeout_ms) != WAIT_OBJECT_0) return ~0u;
  DWORD code = ~0u;
  GetExitCodeProcess(process.Get(), &code);
  return code;
}
