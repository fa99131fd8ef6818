#include "services/log.h"
#include "ui/ui_controller.h"

namespace {

struct ScheduleCommand {
  const wchar_t* cid;
  int choice;
};

constexpr ScheduleCommand kScheduleCommands[] = {
    {L"manual_check", CScheduler::kManual}, {L"dialy_check", CScheduler::kDaily},
    {L"weekly_check", CScheduler::kWeekly}, {L"monthly_check", CScheduler::kMonthly},
    {L"bootup_check", CScheduler::kBootup},
};

}  // namespace

int CUIController::OnClick(ElementRef element) {
  if (!element || !element->hasAttribute(L"cid")) return 0;
  CString cid = element->getAttribute(L"cid");
  CString plugin_id = element->getAttribute(L"pluginid");
  Log(L"OnClick(%s): %s\n", plugin_id, cid);

  if (RunsImmediateCommand(cid, element)) return 1;

  if (cid == L"btn_scan" && !IsRunning()) SetState(Scanning);

  for (const ScheduleCommand& command : kScheduleCommands) {
    if (cid == command.cid) {
      schedule->SetChosen(command.choice);
      SaveSchedule();
    }
  }

  RunStateCommand(cid);

  if (cid.CompareNoCase(L"check") == 0 || cid.CompareNoCase(L"name") == 0) {
    if (OnListClick(cid, plugin_id)) return 1;
  }

  if (plugin_id == L"Kernel") OnOptionClick(cid, element);
  if (CPlugin* cleaner = FindPlugin(plugin_id)) cleaner->OnClick(cid, element);
  return 0;
}

bool CUIController::RunsImmediateCommand(const CString& cid, ElementRef) {
  if (cid == L"noref") return true;
  if (cid.Left(12) == L"icqpro2003b-") return true;
  return false;
}

void CUIController::RunStateCommand(const CString& cid) {
  switch (state) {
    case Scanning:
      if (cid == L"btn_cancel") SetEvent(cancelEvent.Get());
      break;
    case ScanResults:
      if (cid == L"btn_back") SetState(Welcome);
      if (cid == L"btn_settings") SetState(EraseSettings);
      break;
    case EraseSettings:
      if (cid == L"btn_clean") SetState(Erasing);
      if (cid == L"btn_back") SetState(ScanResults);
      break;
    case Erasing:
      if (cid == L"btn_abort") SetEvent(cancelEvent.Get());
      break;
    case EraseResults:
      if (cid == L"btn_finish") {
        PromptRebootIfNeeded();
        SetState(Welcome);
      }
      break;
    default:
      break;
  }
}

// True when the click ends here.
bool CUIController::OnListClick(const CString& cid, const CString& plugin_id) {
  bool check = cid.CompareNoCase(L"check") == 0;
  if (!plugin_id.IsEmpty() && plugin_id.GetAt(0) == L'-') {
    int group = -_wtoi(plugin_id);
    if (check) {
      bool enable = !IsGroupEnabled(group);
      for (const auto& cleaner : cleaners) {
        if (cleaner->group == group) cleaner->SetEnabled(enable);
      }
      RebuildPluginsArea();
      return false;
    }
    if (state == EraseResults && !IsGroupEnabled(group)) return true;
    selection = plugin_id;
    RefreshDetailsArea();
    RebuildPluginsArea();
    if (auto info = Element(L"InfoArea")) info->put_innerHTML(CString());
    return true;
  }

  CPlugin* cleaner = FindPlugin(plugin_id);
  if (!cleaner) return true;
  if (check) {
    cleaner->SetEnabled(!cleaner->IsEnabled());
  } else if (cleaner->IsEnabled() || state == ScanResults || cleaner->IsMarked()) {
    selection = plugin_id;
    RefreshDetailsArea();
  }
  RebuildPluginsArea();
  return !check;
}

void CUIController::RebuildPluginsArea() {
  if (auto area = Element(L"PluginsArea")) BuildPluginsArea(area, state == EraseSettings);
}

void CUIController::RefreshDetailsArea() {
  if (auto area = Element(L"DetailsArea")) BuildDetailsArea(area);
}
