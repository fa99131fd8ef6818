#pragma once

#include <string>

// The Netscape, Mozilla and Firefox profiles of the end-to-end test:
//   e2e_probe netscape-seed     makes a Mozilla, a Firefox and a Netscape 4
//                               profile with history, cookies, cache and forms
//                               files, and ticks only the four cleaners
//   e2e_probe netscape-check    "erased" when the erase left what it should,
//                               else what it did not
//   e2e_probe netscape-clean    removes the profiles and their registry values
// False when the command is none of these.
bool RunNetscapeProbeCommand(const std::wstring& command, int argc, wchar_t** argv, int* exit_code);
