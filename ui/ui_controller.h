#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/plugin.h"
#include "engine/plugin_owner.h"
#include "framework/cstring.h"
#include "framework/ole_date_time.h"
#include "framework/ref_ptr.h"
#include "framework/scoped_handle.h"
#include "htmlview/html_document.h"
#include "ui/domain_list_dlg.h"
#include "ui/options_store.h"
#include "ui/scheduler.h"
#include "ui/statistics_persistence.h"
#include "ui/system_tray.h"
#include "ui/ui_state.h"

class CUIController;

// What the controller needs of the main window that owns it.
class CUIControllerOwner {
 public:
  // The window that receives the cleaners' notices; null before it exists.
  virtual HWND GetNoticeWindow() const = 0;
  // The window's close action: the restart question, then quit or hide.
  virtual void OnCancel() = 0;
  // True when the owner has the tray icon made once its first page shows
  // (CUIController::CreateTrayIcon) rather than with the controller.
  virtual bool MakesTrayIconLater() const { return false; }

 protected:
  ~CUIControllerOwner() = default;
};

using PluginList = std::vector<std::unique_ptr<CPlugin>>;
// Makes the cleaners in run order, each with its group number set.
using PluginFactory = std::function<PluginList(CUIController& owner)>;

// The twelve built-in cleaners, as far as they exist.
PluginList CreateBuiltInPlugins(CUIController& owner);

// The engine behind the main window: owns the cleaners, keeps the page
// state, builds the main page and drives scans and erases.
class CUIController : public CPluginOwner {
 public:
  explicit CUIController(CUIControllerOwner* owner,
                         const PluginFactory& factory = CreateBuiltInPlugins);
  virtual ~CUIController();
  CUIController(const CUIController&) = delete;
  CUIController& operator=(const CUIController&) = delete;

  // Puts the program's icon into the tray; once is enough.
  void CreateTrayIcon();

  // What the cleaners call; the three notices run on worker threads.
  CString GetLanguage() override { return language; }
  OptionMap GetOptions() override;
  void PostProgress(const CString& plugin_id, int step, int step_count,
                    const std::wstring& text) override;
  void NotifyScanDone(const CString& plugin_id, int result) override;
  void NotifyEraseDone(const CString& plugin_id, int result) override;

  int SetDocument(RefPtr<IHTMLDocument> page);
  int SetState(int new_state);
  void ChangeLanguage(const CString& new_language);
  CPlugin* FindPlugin(const CString& id) const;
  CPlugin* FirstEnabledPlugin() const;
  bool IsGroupEnabled(int group) const;

  // The main page.
  int RebuildLayout(ElementRef layout);
  int BuildPluginsArea(ElementRef area, bool no_checkbox);
  void BuildTabsArea(ElementRef area);
  void BuildFixedButtons(ElementRef area);
  void BuildControlButtons(ElementRef area);
  int BuildProcessTable(ElementRef area);
  int BuildDetailsArea(ElementRef area);
  int BuildHint(ElementRef hint);
  int ShowPluginInfo(ElementRef clicked);

  // The welcome and erase settings pages and the options.
  void BuildWelcomePage(ElementRef layout);
  void BuildEraseSettingsPage();
  void BuildRadioItem(const CString& id, const CString& check_fragment,
                      const CString& label_fragment, bool checked);
  int BuildSettingsArea(ElementRef area);
  int BuildOptionsHtml(ElementRef target);
  int OnOptionClick(const CString& cid, ElementRef checkbox);

  // Clicks on the main page.
  int OnClick(ElementRef element);

  // Runs and their notices.
  void StartScan();
  void StartErase();
  int RunNextPlugin(const CString& last_id);
  void OnScanDone(const CString& id, int result);
  void OnEraseDone(const CString& id, int result);
  void ShowScanProgress(const CString& id, int step, int step_count, const CString& text);
  int SetProcessRowStatus(const CString& id, const CString& status);
  void FinishErase(bool completed);
  bool PromptRebootIfNeeded();

  // Appends a cleaner, group 0, for each "*.pld" file of the folder (relative
  // to the current folder) that loads.
  void LoadCustomPlugins(const std::wstring& folder);

  void LoadStatistics();
  void SaveStatistics();
  void SaveSchedule();

  // Cancels and waits for a running cleaner, saves the options and deletes
  // the cleaners; the destructor calls it too.
  void Shutdown();

  int GetState() const { return state; }
  const CString& GetSelection() const { return selection; }
  const std::vector<std::unique_ptr<CPlugin>>& GetPlugins() const { return cleaners; }
  bool IsRebootNeeded() const { return rebootNeeded; }
  bool IsStatisticsEnabled() const { return statistics.IsEnabled(); }
  const COleDateTime& GetLastCleanup() const { return statistics.lastCleanup; }
  CScheduler& GetSchedule() { return *schedule; }
  COptionsStore& GetOptionsStore() { return options; }
  HANDLE GetCancelEvent() const { return cancelEvent.Get(); }

 private:
  RefPtr<IHTMLElement> Element(const wchar_t* id) const;
  CString LanguageFragment(const CString& name) const;
  // The group names and the view's own texts of the current language.
  void LoadLanguageTexts();
  CString GroupName(int group) const;
  std::vector<CPlugin*> PluginPointers() const;
  bool IsRunning() const { return state == Scanning || state == Erasing; }
  void ZeroTodayWhenDayChanged(const COleDateTime& earlier, const COleDateTime& later);
  void RebuildPluginsArea();
  void RefreshDetailsArea();
  bool OnListClick(const CString& cid, const CString& plugin_id);
  bool RunsImmediateCommand(const CString& cid, ElementRef element);
  void OpenDomain(const CString& domain);
  void RunGeneralCommand(const CString& cid);
  void RunWindowCommand(const CString& cid);
  void ShowStatisticsWindow();
  void ShowLanguageWindow();
  void ShowDomainListWindow(CDomainListDlg& window);
  void RunStateCommand(const CString& cid);

  int state = Welcome;
  std::vector<std::unique_ptr<CPlugin>> cleaners;
  std::vector<CString> groupNames;
  RefPtr<IHTMLDocument> document;
  CString language;
  ScopedHandle cancelEvent;
  CString selection;
  CUIControllerOwner* owner;
  bool rebootNeeded = false;
  bool workSelected = false;
  COptionsStore options;
  COleDateTime eraseStart;
  StatisticsPersistence statistics;
  CSystemTray tray;
  bool trayMade = false;
  std::unique_ptr<CScheduler> schedule;
  // Made when the controller is; their windows only when they are opened.
  CDomainListDlg blackListWindow{true, L"Common\\domlist_layout.html", CString(), nullptr};
  CDomainListDlg whiteListWindow{false, L"Common\\domlist_layout.html", CString(), nullptr};
  bool shutDown = false;
};
