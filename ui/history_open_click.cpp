#include "ui/history_open_click.h"

#include <climits>
#include <cwchar>

#include "cleaners/system/message_history_plugin.h"

namespace {

using Opener = void (CMessageHistoryPlugin::*)(int n);

struct HistoryCommand {
  const wchar_t* prefix;
  Opener open;  // null: the command opens nothing
};

constexpr HistoryCommand kHistoryCommands[] = {
    {L"icqlite5-", &CMessageHistoryPlugin::OpenIcqLite5File},
    {L"icqpro2003b-", nullptr},
    {L"msn70-", &CMessageHistoryPlugin::OpenMsn70File},
};

// The row number after the prefix: decimal digits only, no leading zero, at
// most what an int holds; 0 when the rest is anything else.
int ParseRowNumber(const CString& cid, int prefix_length) {
  const int length = cid.GetLength();
  if (length <= prefix_length || cid.GetAt(prefix_length) == L'0') return 0;
  long long number = 0;
  for (int i = prefix_length; i < length; ++i) {
    const wchar_t ch = cid.GetAt(i);
    if (ch < L'0' || ch > L'9') return 0;
    number = number * 10 + (ch - L'0');
    if (number > INT_MAX) return 0;
  }
  return static_cast<int>(number);
}

}  // namespace

bool RunHistoryOpenCommand(const CString& cid, CPlugin* history_cleaner, bool running) {
  for (const HistoryCommand& command : kHistoryCommands) {
    const int prefix_length = static_cast<int>(wcslen(command.prefix));
    if (cid.Left(prefix_length) != command.prefix) continue;
    auto* cleaner = dynamic_cast<CMessageHistoryPlugin*>(history_cleaner);
    const int n = ParseRowNumber(cid, prefix_length);
    if (command.open && cleaner && !running && n > 0) (cleaner->*command.open)(n);
    return true;
  }
  return false;
}
