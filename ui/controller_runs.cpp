/*
 * Runs the cleaners one after another for a scan or an erase and moves the window on to the
 * results. The start methods reset the cancel event and launch the first cleaner through
 * RunNextPlugin. When a cleaner is done, OnScanDone or OnEraseDone launches the one after it,
 * until RunNextPlugin returns 2. The cancel event is handed to each cleaner and tested again
 * between cleaners. FinishErase saves the statistics and collects the reboot requests that
 * PromptRebootIfNeeded puts to the user.
 */
#include "htmlview/html_escape.h"
#include "htmlview/html_fragment.h"
#include "services/shutdown_privilege.h"
#include "services/system_info.h"
#include "services/text_file.h"
#include "ui/message_box.h"
#include "ui/ui_controller.h"

namespace {

// -1 stands for a step that is not known yet, as at the start of a cleaner, and leaves the
// placeholder blank.
CString StepText(int value) { return value == -1 ? CString() : CString(std::to_wstring(value)); }

// The zero timeout makes this a poll that never blocks the caller.
bool IsSignalled(HANDLE event) { return WaitForSingleObject(event, 0) == WAIT_OBJECT_0; }

}  // namespace

// RunNextPlugin chooses its action from state, which must already be Scanning here; outside
// Scanning and Erasing it returns 0 without starting anything.
void CUIController::StartScan() {
  options.Save();
  // An event still signalled from a cancelled run would end this one at the first completion.
  ResetEvent(cancelEvent.Get());
  workSelected = true;
  for (const auto& cleaner : cleaners) cleaner->SetMarked(true);
  if (RunNextPlugin(CString()) == 2) SetState(ScanResults);
}

void CUIController::StartErase() {
  workSelected = FirstEnabledPlugin() != nullptr;
  // The table is built before the first cleaner starts, because RunNextPlugin writes a status into
  // that cleaner's row.
  if (auto area = Element(L"ProcessArea")) BuildProcessTable(area);
  ResetEvent(cancelEvent.Get());
  for (const auto& cleaner : cleaners) cleaner->ResetLast();
  eraseStart = COleDateTime::GetCurrentTime();
  // The day is compared here between the last cleanup and this start, and in FinishErase between
  // start and end, which covers an erase that runs past midnight.
  ZeroTodayWhenDayChanged(statistics.lastCleanup, eraseStart);
  // With nothing enabled nothing is recorded.
  if (RunNextPlugin(CString()) == 2) SetState(EraseResults);
}

// Returns 2 when no cleaner is left and 0 otherwise. With cleaners A, B and C, B disabled and
// last_id "A", an erase moves from index 0 to 1, skips B and starts C; after "C" the index is 3
// and the result is 2. An empty last_id begins at the front, and an unknown one ends the run.
int CUIController::RunNextPlugin(const CString& last_id) {
  if (cleaners.empty()) return 2;
  size_t next = 0;
  if (!last_id.IsEmpty()) {
    while (next < cleaners.size() && cleaners[next]->GetId() != last_id) ++next;
    if (next == cleaners.size()) return 2;
    ++next;
  }
  // Only an erase skips disabled cleaners; a scan visits them too.
  if (state == Erasing) {
    while (next < cleaners.size() && !cleaners[next]->IsEnabled()) ++next;
  }
  if (next == cleaners.size()) return 2;
  CPlugin* cleaner = cleaners[next].get();
  // The progress area names the cleaner at work from its start.
  if (state == Scanning || state == Erasing) ShowScanProgress(cleaner->GetId(), -1, -1, CString());
  if (state == Scanning) {
    // The row is marked before the start, so a cleaner that reports back at once does not get its
    // final status overwritten.
    SetProcessRowStatus(cleaner->GetId(), LanguageFragment(L"state_processing.html"));
    cleaner->StartScan(cancelEvent.Get());
  } else if (state == Erasing) {
    SetProcessRowStatus(cleaner->GetId(), LanguageFragment(L"state_processing.html"));
    cleaner->StartErase(cancelEvent.Get());
  }
  return 0;
}

// A failed cleaner only marks its own row, and the run goes on with the next. Cancelling is tested
// first, so nothing further is started after it.
void CUIController::OnScanDone(const CString& id, int result) {
  if (IsSignalled(cancelEvent.Get())) {
    SetState(Welcome);
    return;
  }
  bool finished = result == kResultDone || result == kResultDoneQuiet;
  SetProcessRowStatus(id,
                      LanguageFragment(finished ? L"state_finished.html" : L"state_failed.html"));
  if (RunNextPlugin(id) == 2) {
    selection = L"IEHistory";
    SetState(ScanResults);
  }
}

void CUIController::OnEraseDone(const CString& id, int result) {
  if (IsSignalled(cancelEvent.Get())) {
    // Cleaners that ran before the cancel have done their work, so the statistics are saved, but
    // reboot requests are not collected.
    FinishErase(false);
    SetState(Welcome);
    if (owner) owner->OnCancel();
    return;
  }
  bool finished = result == kResultDone || result == kResultDoneQuiet;
  SetProcessRowStatus(id,
                      LanguageFragment(finished ? L"state_finished.html" : L"state_failed.html"));
  if (RunNextPlugin(id) != 2) return;
  CPlugin* first = FirstEnabledPlugin();
  selection = first ? first->GetId() : CString();
  // Runs before the layout is rebuilt, so that the statistics and rebootNeeded are up to date when
  // the results are drawn.
  FinishErase(true);
  // Entered directly so that the selection stays.
  state = EraseResults;
  if (auto layout = Element(L"Layout")) RebuildLayout(layout);
}

void CUIController::ShowScanProgress(const CString& id, int step, int step_count,
                                     const CString& text) {
  RefPtr<IHTMLElement> area = Element(L"ResultsArea");
  if (!area) return;
  CPlugin* cleaner = FindPlugin(id);
  // The message and the name are escaped because the filled fragment is parsed as HTML. An unknown
  // id leaves the name blank.
  area->put_innerHTML(FillPlaceholders(
      LoadTextFileUtf8(L"html/Common/scanning_results_area.html"),
      {{L"#scanmessage#", EscapeHtml(text)},
       {L"#step#", StepText(step)},
       {L"#stepcount#", StepText(step_count)},
       {L"#pluginname#", cleaner ? EscapeHtml(cleaner->GetFullName()) : CString()}}));
}

int CUIController::SetProcessRowStatus(const CString& id, const CString& status) {
  CPlugin* cleaner = FindPlugin(id);
  if (!cleaner) return 1;
  if (auto name = Element(L"ProcessTableRowName_" + id))
    name->put_innerText(cleaner->GetFullName());
  if (auto cell = Element(L"ProcessTableRowStatus_" + id)) cell->put_innerText(status);
  return 0;
}

void CUIController::FinishErase(bool completed) {
  statistics.lastCleanup = COleDateTime::GetCurrentTime();
  ZeroTodayWhenDayChanged(eraseStart, statistics.lastCleanup);
  SaveStatistics();
  if (!completed) return;
  for (const auto& cleaner : cleaners) {
    // The flag is only ever raised here, so a request from an earlier erase stays until
    // PromptRebootIfNeeded clears it.
    if (cleaner->IsEnabled() && cleaner->rebootNeeded) rebootNeeded = true;
  }
}

bool CUIController::PromptRebootIfNeeded() {
  if (!rebootNeeded) return false;
  // Cleared before asking, so a "No" is not followed by the same question until another completed
  // erase raises the flag.
  rebootNeeded = false;
  CString question = LanguageFragment(L"message_need_reboot.txt");
  HWND parent = owner ? owner->GetNoticeWindow() : nullptr;
  if (ShowMessageBox(parent, question, L"Quentor Erase", MB_YESNO | MB_ICONEXCLAMATION) != IDYES) {
    return false;
  }
  // On Windows NT systems ExitWindowsEx fails unless the process has the shutdown privilege
  // enabled.
  if (IsWindowsNT()) EnableShutdownPrivilege();
  // True means that Windows accepted the request; the shutdown itself goes on after the call
  // returns.
  return ExitWindowsEx(EWX_REBOOT | EWX_FORCEIFHUNG, 0) != 0;
}
