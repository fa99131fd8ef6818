#pragma once

#include <string>

// The cookies of the white-list test, in Internet Explorer's cache and in a
// Firefox profile of its own:
//   e2e_probe lists-seed HOST...    a cookie of each host in both
//   e2e_probe lists-netscape-left   the first fields of the profile's cookie
//                                   lines, one a line
//   e2e_probe lists-clean           removes the profile
// False when the command is none of these.
bool RunListsProbeCommand(const std::wstring& command, int argc, wchar_t** argv, int* exit_code);
