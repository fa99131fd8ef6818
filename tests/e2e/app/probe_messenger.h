#pragma once

#include <string>

// The probe's commands for the messenger history and recycle bin cleaners;
// false when the command is none of them.
//   trash-files FOLDER COUNT      makes COUNT files in FOLDER and moves them to
//                                 the recycle bin through the shell; prints
//                                 how many went there
//   recycler-files COUNT          COUNT deleted files of 500 bytes in the NT
//                                 layout of the bin of C:\; prints how many
//   trash-count                   the items the shell counts in the bin of drive C
//   history-fixture FOLDER LIST   history files of ICQ Lite 5, ICQ Pro 2003b and
//                                 MSN Messenger 7.0 below FOLDER, the registry
//                                 pointing there; their paths go to the file
//                                 LIST; prints how many
//   history-clear                 puts the messengers' registry values back
bool RunMessengerProbeCommand(const std::wstring& command, int argc, wchar_t** argv,
                              int* exit_code);
