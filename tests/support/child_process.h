#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "framework/scoped_handle.h"

// A test binary can start copies of itself that run a named child routine
// instead of the tests: "<exe> --child <name> [argument]".
using ChildRoutine = std::function<int(const std::wstring& argument)>;

// Registers a routine at static initialisation; returns true.
bool RegisterChildRoutine(const std::wstring& name, ChildRoutine routine);

// Runs the routine named on the command line, or returns false when the
// command line does not ask for one.
bool RunChildRoutineFromCommandLine(int argc, wchar_t** argv, int* exit_code);

// Starts a copy of this binary that runs the named routine.
ScopedHandle StartChild(const std::wstring& name, const std::wstring& argument = L"");

// Waits for a process and returns its exit code (or ~0u on timeout).
DWORD WaitForExitCode(const ScopedHandle& process, DWORD timeout_ms = 60000);

#define QE_CHILD_ROUTINE(name)                                  \
  static int ChildRoutine_##name(const std::wstring& argument); \
  static const bool child_routine_registered_##name =           \
      RegisterChildRoutine(L## #name, ChildRoutine_##name);     \
  static int ChildRoutine_##name(const std::wstring& argument)
