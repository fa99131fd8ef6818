#pragma once

#include <string>

// The AutoComplete cleaner's probe commands:
//   e2e_probe forms-make       the user's AutoComplete tree with the test's
//                              entries and another type key, every key locked
//                              to the local system alone
//   e2e_probe forms-check      what is left: "type:gone|present
//                              other:kept|gone top:LIST data:LIST"
//   e2e_probe forms-remove     removes the user's tree however locked
bool RunIEFormsProbeCommand(const std::wstring& command, int argc, wchar_t** argv, int* exit_code);
