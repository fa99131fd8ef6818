#pragma once

#include <string>

// The cancel test's probe commands; false when the command is none of them.
//   cancel-cookies SUFFIX N       a cookie for each of the sites c0.SUFFIX to
//                                 c(N-1).SUFFIX; prints N
//   cancel-cookies-left SUFFIX N  of those sites, how many still have a cookie
//                                 and how many of them still read as set:
//                                 {"left":L,"intact":I}
//   cancel-visits SUFFIX N        N history entries, one per site v0.SUFFIX to
//                                 v(N-1).SUFFIX; prints N
//   cancel-forms N                N more AutoComplete entries, made before
//                                 forms-make, which locks the tree
//   cancel-word FOLDER N          Word's list holds N documents of FOLDER
bool RunCancelProbeCommand(const std::wstring& command, int argc, wchar_t** argv, int* exit_code);
