#include "cleaners/browsers/white_list_command.h"
#include "cleaners/system/recent_doc_click.h"
#include "framework/cwinapp.h"
#include "services/log.h"
#include "ui/about_dlg.h"
#include "ui/help_page.h"
#include "ui/history_open_click.h"
#include "ui/language_dlg.h"
#include "ui/language_settings.h"
#include "ui/list_save_notice.h"
#include "ui/statistics_dlg.h"
#include "ui/ui_controller.h"
#include "ui/web_page.h"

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

// The commands that open a listed document or history file through the
// cleaner that lists it; "icqpro2003b-" lists nothing that opens.
constexpr const wchar_t* kDocumentPrefixes[] = {L"WinDocId-", L"MSWDocId-",    L"MSODocId-",
                                                L"icqlite5-", L"icqpro2003b-", L"msn70-"};

bool StartsWith(const CString& text, const wchar_t* prefix) {
  return text.Left(static_cast<int>(wcslen(prefix))) == prefix;
}

bool IsDocumentCommand(const CString& cid) {
  for (const wchar_t* prefix : kDocumentPrefixes) {
    if (StartsWith(cid, prefix)) return true;
  }
  return false;
}

bool IsAsciiAlphanumeric(wchar_t ch) {
  return (ch >= L'a' && ch <= L'z') || (ch >= L'A' && ch <= L'Z') || (ch >= L'0' && ch <= L'9');
}

// Letters, digits, '-' and '.', not beginning with '-': a host name and
// nothing that could make the address name more than that site.
bool IsHostName(const CString& name) {
  if (name.IsEmpty() || name.GetAt(0) == L'-') return false;
  for (int i = 0; i < name.GetLength(); ++i) {
    const wchar_t ch = name.GetAt(i);
    if (!IsAsciiAlphanumeric(ch) && ch != L'-' && ch != L'.') return false;
  }
  return true;
}

}  // namespace

int CUIController::OnClick(ElementRef element) {
  if (!element || !element->hasAttribute(L"cid")) return 0;
  CString cid = element->getAttribute(L"cid");
  CString plugin_id = element->getAttribute(L"pluginid");
  Log(L"OnClick(%s): %s\n", plugin_id, cid);

  if (RunsImmediateCommand(cid, element)) return 1;

  RunGeneralCommand(cid);

  for (const ScheduleCommand& command : kScheduleCommands) {
    if (cid == command.cid) {
      schedule->SetChosen(command.choice);
      SaveSchedule();
    }
  }

  RunWindowCommand(cid);
  RunStateCommand(cid);

  if (cid.CompareNoCase(L"check") == 0 || cid.CompareNoCase(L"name") == 0) {
    if (OnListClick(cid, plugin_id)) return 1;
  }

  if (plugin_id == L"Kernel") OnOptionClick(cid, element);
  if (CPlugin* cleaner = FindPlugin(plugin_id)) {
    cleaner->OnClick(cid, element);
    // A white-list box's change is saved at once: a list that cannot be saved
    // is told while the user is at the box, not lost at the end of the run.
    if (ParseWhiteListCommand(cid.str()) != 0) {
      SaveWhiteListOrSay(owner ? owner->GetNoticeWindow() : nullptr, language);
    }
  }
  return 0;
}

bool CUIController::RunsImmediateCommand(const CString& cid, ElementRef element) {
  if (cid == L"noref") return true;
  if (cid == L"opendomain") {
    OpenDomain(element->getAttribute(L"url"));
    return true;
  }
  if (RunHistoryOpenCommand(cid, FindPlugin(L"MessageHistory"), IsRunning())) return true;
  if (IsRecentDocCommand(cid)) {
    // A document opens only while no cleaner runs.
    if (!IsRunning()) OpenRecentDoc(cid, FindPlugin(L"WinRecUsed"), FindPlugin(L"MSOfficeRecUsed"));
    return true;
  }
  // The rest of the document commands ("icqpro2003b-", a number that does not
  // parse) are taken and do nothing.
  return IsDocumentCommand(cid);
}

void CUIController::OpenDomain(const CString& domain) {
  if (!IsHostName(domain)) return;
  OpenWebPage(L"http://" + domain + L"/");
}

void CUIController::RunGeneralCommand(const CString& cid) {
  if (cid == L"btn_scan") {
    if (!IsRunning()) SetState(Scanning);
  } else if (cid == L"btn_help") {
    OpenWebPage(HelpPageAddress());
  } else if (cid == L"btn_about") {
    CAboutDlg about(L"Common\\about_layout.html", language, AfxGetMainWnd());
    about.DoModal();
  }
}

// The windows that change what a running cleaner reads (the statistics, the
// web lists) or would rebuild the running state's page wait for the run's end.
void CUIController::RunWindowCommand(const CString& cid) {
  if (IsRunning()) return;
  if (cid == L"btn_statistics") {
    ShowStatisticsWindow();
  } else if (cid == L"btn_hslanguage") {
    ShowLanguageWindow();
  } else if (cid == L"btn_blacklist") {
    ShowDomainListWindow(blackListWindow);
  } else if (cid == L"btn_whitelist") {
    ShowDomainListWindow(whiteListWindow);
  }
}

void CUIController::ShowStatisticsWindow() {
  std::vector<CString> names;
  std::vector<PluginStatistics> records;
  // The stored figures are shown also while statistics are off.
  const bool enabled = statistics.IsEnabled();
  statistics.SetEnabled(true);
  LoadStatistics();
  statistics.SetEnabled(enabled);
  ZeroTodayWhenDayChanged(statistics.lastCleanup, COleDateTime::GetCurrentTime());
  for (const auto& cleaner : cleaners) {
    names.push_back(cleaner->GetFullName());
    records.push_back(cleaner->GetStatistics());
  }

  CStatisticsDlg window(enabled, &names, &records, L"Common\\stat_layout.html", language,
                        AfxGetMainWnd());
  window.lastCleanup = statistics.lastCleanup;
  window.DoModal();

  statistics.WriteSwitch(window.IsEnabled());
  if (window.IsCleared()) statistics.ClearStatistics(PluginPointers());
}

void CUIController::ShowLanguageWindow() {
  CLanguageDlg window(L"Common\\hslanguage_layout.html", language, AfxGetMainWnd());
  if (window.DoModal() != IDOK) return;
  ChangeLanguage(ShownLanguage(GetLanguageSettings()->GetLanguage()));
}

void CUIController::ShowDomainListWindow(CDomainListDlg& window) {
  window.SetLanguage(AfxGetMainWnd(), language);
  window.DoModal();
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
    // Groups are numbered from 1; the cleaners of group 0 belong to none.
    if (group < 1) return true;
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
