#pragma once

#include <string>

// The probe's commands for Internet Explorer's cookies and history:
//   e2e_probe plugins ID=0|1...      the cleaners' ticks (the Plugins values)
//   e2e_probe iec-fill SUFFIX        persistent cookies of kept.SUFFIX and
//                                    gone.SUFFIX; history of often.SUFFIX
//                                    (5 visits) and rare.SUFFIX (1 visit)
//   e2e_probe iec-left SUFFIX        the hosts whose cookies are left, and
//                                    the history entries left, as JSON
//   e2e_probe iec-remove SUFFIX      deletes what is left of them
// False when the command is none of these.
bool RunIECookiesProbeCommand(const std::wstring& command, int argc, wchar_t** argv,
                              int* exit_code);
