/*
 * Turns the id of a clicked document row into a call that opens the document. The prefix selects
 * the cleaner and its list, and the rest is the row number counted from 1. Anything that does not
 * fit is dropped silently.
 */
#include "cleaners/system/recent_doc_click.h"

#include <climits>

#include "cleaners/system/ms_office_rec_used_plugin.h"
#include "cleaners/system/win_rec_used_plugin.h"

namespace {

enum class Opener { kWindows, kWord, kOffice };

struct DocCommand {
  const wchar_t* prefix;
  Opener opener;
};

// No prefix begins another, so the order of the entries does not matter.
constexpr DocCommand kDocCommands[] = {
    {L"WinDocId-", Opener::kWindows},
    {L"MSWDocId-", Opener::kWord},
    {L"MSODocId-", Opener::kOffice},
};

const DocCommand* FindCommand(const CString& command) {
  for (const DocCommand& entry : kDocCommands) {
    if (command.Left(static_cast<int>(wcslen(entry.prefix))) == entry.prefix) return &entry;
  }
  return nullptr;
}

// Decimal digits only, within int; 0 otherwise.
int RowNumber(const CString& digits) {
  // 0 can stand for bad input because rows start at 1.
  if (digits.IsEmpty()) return 0;
  int number = 0;
  for (int i = 0; i < digits.GetLength(); ++i) {
    const wchar_t ch = digits.GetAt(i);
    if (ch < L'0' || ch > L'9') return 0;
    const int digit = ch - L'0';
    // Checks before multiplying, so number never overflows: after 214748364 a 7 still fits and
    // gives 2147483647, while an 8 returns 0.
    if (number > (INT_MAX - digit) / 10) return 0;
    number = number * 10 + digit;
  }
  return number;
}

}  // namespace

// Looks at the prefix alone, so "MSWDocId-x" is a command too, though OpenRecentDoc opens nothing
// for it.
bool IsRecentDocCommand(const CString& command) { return FindCommand(command) != nullptr; }

void OpenRecentDoc(const CString& command, CPlugin* windows_cleaner, CPlugin* office_cleaner) {
  const DocCommand* entry = FindCommand(command);
  if (!entry) return;
  const int n = RowNumber(command.Mid(static_cast<int>(wcslen(entry->prefix))));
  if (n < 1) return;
  if (entry->opener == Opener::kWindows) {
    // The cast gives null for a null pointer or a different cleaner, and then nothing is opened.
    if (auto* cleaner = dynamic_cast<CWinRecUsedPlugin*>(windows_cleaner)) cleaner->OpenDoc(n);
    return;
  }
  auto* cleaner = dynamic_cast<CMSOfficeRecUsedPlugin*>(office_cleaner);
  if (!cleaner) return;
  if (entry->opener == Opener::kWord) {
    cleaner->OpenWordDoc(n);
  } else {
    cleaner->OpenOfficeDoc(n);
  }
}
