#pragma once

#include <string>

// The recent-document commands of the end-to-end probe; false when the
// command is none of them.
bool RunRecentProbeCommand(const std::wstring& command, int argc, wchar_t** argv, int* exit_code);
