/*
 * Holds the cleaners and moves the page through its states, with the tray icon, options, schedule
 * and statistics beside them. The constructor sets up everything but the page; SetDocument
 * supplies that and enters the first state, and each SetState rebuilds the layout and may start a
 * scan or an erase. Progress and results go out as notices to the owner's window. Shutdown ends
 * the workers before their cleaners are deleted, and it runs once, whether called early or by the
 * destructor.
 */
#include "ui/ui_controller.h"

#include <ctime>

#include "engine/plugin_messages.h"
#include "services/reg_value.h"
#include "services/text_file.h"
#include "ui/language_settings.h"
#include "ui/web_page.h"

namespace {

constexpr UINT kTrayMessage = 40102;
// Also the resource id of the tray menu, because the tray loads its menu by the icon id.
constexpr UINT kTrayIconId = 138;
constexpr UINT kProgramIconId = 140;
constexpr UINT kRestoreCommand = 32774;
constexpr wchar_t kProductTitle[] = L"Quentor Erase";

// Entry 0 is the empty name; then one per line ended by '\n'. Text after
// the last line end is not a name.
std::vector<CString> ReadGroupNames(const CString& text) {
  std::vector<CString> names(1);
  const std::wstring& lines = text.str();
  // "Web\nSystem\nrest" gives "", "Web" and "System", so the first named group is number 1.
  for (size_t start = 0, end; (end = lines.find(L'\n', start)) != std::wstring::npos;
       start = end + 1) {
    names.emplace_back(lines.c_str() + start, static_cast<int>(end - start));
  }
  return names;
}

}  // namespace

CUIController::CUIController(CUIControllerOwner* owner, const PluginFactory& factory)
    : owner(owner), schedule(std::make_unique<CScheduler>()) {
  srand(static_cast<unsigned>(time(nullptr)));
  // The language is set before LoadLanguageTexts builds file paths from it, and before the factory
  // receives this object.
  language = ShownLanguage(GetLanguageSettings()->GetLanguage());
  cleaners = factory(*this);
  LoadCustomPlugins(L"CustomPlugins");
  LoadLanguageTexts();
  // A manual-reset event, not signalled at first: once set it stays set, so one signal reaches
  // every worker that checks it.
  cancelEvent.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  workSelected = false;

  // An owner that wants the icon later has to call CreateTrayIcon; trayMade turns a second call
  // into nothing.
  if (!owner || !owner->MakesTrayIconLater()) CreateTrayIcon();

  options.Load();
  // The switch has to be read first, since loading does nothing while it is off, and the cleaners
  // must exist by now to receive their counters.
  statistics.ReadSwitch();
  LoadStatistics();
}

void CUIController::CreateTrayIcon() {
  if (trayMade) return;
  trayMade = true;
  HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kProgramIconId));
  tray.Create(nullptr, kTrayMessage, kProductTitle, icon, kTrayIconId, false);
  // Follows Create, which stores the icon id that the menu is loaded by.
  tray.SetMenuDefaultItem(kRestoreCommand, false);
  tray.popupHook = &UpdateTrayMenu;
  tray.SetTargetWnd(owner ? owner->GetNoticeWindow() : nullptr);
}

CUIController::~CUIController() {
  Shutdown();
  tray.RemoveIcon();
  schedule.reset();
}

void CUIController::Shutdown() {
  if (shutDown) return;
  shutDown = true;
  options.Save();
  // A worker must not run under a cleaner that is being deleted.
  SetEvent(cancelEvent.Get());
  // All workers are signalled before the first wait, so they wind down together. The event is
  // closed last, when no worker is left to look at it.
  for (const auto& cleaner : cleaners) cleaner->WaitForWorker();
  cleaners.clear();
  cancelEvent.Reset();
}

OptionMap CUIController::GetOptions() {
  // Called from worker threads; the map changes only on the settings page,
  // which is never shown while a cleaner runs.
  const OptionSection* section = options.Find(CString());
  // Returned by value, so a worker keeps its own copy of the options.
  return section ? *section : OptionMap();
}

void CUIController::PostProgress(const CString& plugin_id, int step, int step_count,
                                 const std::wstring& text) {
  if (owner) PostProgressNotice(owner->GetNoticeWindow(), plugin_id, step, step_count, text);
}

void CUIController::NotifyScanDone(const CString& plugin_id, int result) {
  if (owner) PostDoneNotice(owner->GetNoticeWindow(), kScanDoneMessage, plugin_id, result);
}

void CUIController::NotifyEraseDone(const CString& plugin_id, int result) {
  if (owner) PostDoneNotice(owner->GetNoticeWindow(), kEraseDoneMessage, plugin_id, result);
}

int CUIController::SetDocument(RefPtr<IHTMLDocument> page) {
  if (!page) return 1;
  document = std::move(page);
  SetState(Welcome);
  return 0;
}

int CUIController::SetState(int new_state) {
  state = new_state;
  // Only the two result states keep a selected cleaner; entering another one drops it.
  if (state != ScanResults && state != EraseResults) selection.Empty();
  RefPtr<IHTMLElement> layout = Element(L"Layout");
  if (!layout) return 1;
  // A failed rebuild ends here, so no scan or erase starts without its layout. The new state is
  // kept all the same.
  if (int result = RebuildLayout(layout)) return result;
  if (state == ScanResults) {
    // Set on each entry to this state, so a rebuild of the results page returns to this cleaner's
    // details.
    selection = L"IEHistory";
    if (RefPtr<IHTMLElement> details = Element(L"DetailsArea")) BuildDetailsArea(details);
  } else if (state == Scanning) {
    StartScan();
  } else if (state == Erasing) {
    StartErase();
  }
  return 0;
}

void CUIController::LoadLanguageTexts() {
  groupNames = ReadGroupNames(LanguageFragment(L"pluginsgroup_names.html"));
  SetViewNotices(LanguageFragment(L"shell_background.txt"), LanguageFragment(L"shell_ended.txt"));
}

void CUIController::ChangeLanguage(const CString& new_language) {
  for (const auto& cleaner : cleaners) cleaner->LoadTemplates(new_language);
  language = new_language;
  LoadLanguageTexts();
  // Entering the same state again redraws the page with the new texts. In Scanning or Erasing it
  // would also start that work again, so a language change belongs to the other states.
  SetState(state);
}

// The pointer stays owned by the cleaners list and is invalid after Shutdown; null means an
// unknown id.
CPlugin* CUIController::FindPlugin(const CString& id) const {
  for (const auto& cleaner : cleaners) {
    if (cleaner->GetId() == id) return cleaner.get();
  }
  return nullptr;
}

CPlugin* CUIController::FirstEnabledPlugin() const {
  for (const auto& cleaner : cleaners) {
    if (cleaner->IsEnabled()) return cleaner.get();
  }
  return nullptr;
}

bool CUIController::IsGroupEnabled(int group) const {
  for (const auto& cleaner : cleaners) {
    // One disabled cleaner is enough for false. A group without cleaners counts as enabled.
    if (cleaner->group == group && !cleaner->IsEnabled()) return false;
  }
  return true;
}

void CUIController::LoadStatistics() { statistics.LoadStatistics(PluginPointers()); }

void CUIController::SaveStatistics() { statistics.SaveStatistics(PluginPointers()); }

void CUIController::SaveSchedule() { schedule->SaveSchedule(); }

RefPtr<IHTMLElement> CUIController::Element(const wchar_t* id) const {
  // Null both before SetDocument and for an unknown id, so callers need a single test.
  return document ? document->getElementById(id) : nullptr;
}

CString CUIController::LanguageFragment(const CString& name) const {
  return LoadTextFileUtf8(L"html\\" + language + L"\\" + name);
}

CString CUIController::GroupName(int group) const {
  // A number outside the list gets the empty name, just as group 0 does.
  if (group < 0 || static_cast<size_t>(group) >= groupNames.size()) return CString();
  return groupNames[static_cast<size_t>(group)];
}

std::vector<CPlugin*> CUIController::PluginPointers() const {
  std::vector<CPlugin*> pointers;
  // Borrowed pointers in list order, meant for immediate use and not for keeping.
  for (const auto& cleaner : cleaners) pointers.push_back(cleaner.get());
  return pointers;
}

void CUIController::ZeroTodayWhenDayChanged(const COleDateTime& earlier,
                                            const COleDateTime& later) {
  bool same_day = earlier.GetYear() == later.GetYear() && earlier.GetMonth() == later.GetMonth() &&
                  earlier.GetDay() == later.GetDay();
  // The guards match those in LoadStatistics: an unreadable date or the year 1000 of a machine
  // that never erased leaves the today counters alone. From 4 May to 5 May they are reset, however
  // few minutes lie between.
  if (same_day || earlier.GetStatus() != COleDateTime::valid || earlier.GetYear() < 1900) return;
  for (const auto& cleaner : cleaners) cleaner->ResetToday();
}
