#pragma once

#include <string>

// The whole-program test's probe commands; false when the command is none of
// them.
//   history-home TAG FOLDER LIST  the messenger history files of
//                                 history-fixture, the ICQ Lite ones moved to
//                                 the user's own AppData (below
//                                 ICQLite\HistoryDB\qe-TAG) and the AppData
//                                 value put back: other cleaners make the
//                                 shell rewrite it while the program runs
//   history-home-clear TAG        removes them and what history-fixture set
bool RunWholeProbeCommand(const std::wstring& command, int argc, wchar_t** argv, int* exit_code);
