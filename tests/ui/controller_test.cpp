/*
 * Walks the controller through its states with clicks and scripted cleaners, then checks the page,
 * the run counts and the registry. A test usually puts a scan or erase lambda on an entry of
 * plugins_, clicks a command and pumps messages until a state or a text appears. Lambdas that end
 * in WaitUntilCancelled or RunUntilCancelled hold a run open, so the test can look at the page in
 * mid-run and must then cancel, abort or shut down.
 */
#include "ui/ui_controller.h"

#include <gtest/gtest.h>

#include "tests/ui/controller_fixture.h"

namespace {

TEST_F(ControllerTest, EachStateBuildsItsPage) {
  EXPECT_EQ(controller_->GetState(), Welcome);
  EXPECT_NE(Html(L"ScanNowButton").Find(L"cid=\"btn_scan\""), -1);
  EXPECT_FALSE(Html(L"WelcomeMsg").IsEmpty());
  EXPECT_EQ(Html(L"PluginsArea"), L"<missing>");

  controller_->SetState(Normal);
  CString list = Html(L"PluginsArea");
  int previous = -1;
  for (const wchar_t* id :
       {L"\"-1\"", L"\"IEHistory\"", L"\"IECookies\"", L"\"-2\"", L"\"NetscapeHistory\"", L"\"-3\"",
        L"\"WinRecUsed\"", L"\"RecycleBin\"", L"\"CuPl_extra.pld\""}) {
    // The ids are searched with their quotes and must appear at rising positions, each group
    // heading before its members. A missing id gives -1, which fails even the first comparison
    // because previous also starts at -1.
    int at = list.Find(id);
    EXPECT_GT(at, previous) << id;
    previous = at;
  }
  // Cleaners of group 0 are listed without a group heading.
  EXPECT_EQ(list.Find(L"\"-0\""), -1);
  EXPECT_NE(list.Find(L"Internet Explorer"), -1);
  EXPECT_NE(Html(L"ButtonsFixedArea").Find(L"btn_hslanguage"), -1);
  EXPECT_NE(Html(L"ButtonsControlArea").Find(L"btn_scan"), -1);

  controller_->SetState(EraseSettings);
  EXPECT_EQ(Html(L"PluginsArea").Find(L"checkbox"), -1);
  EXPECT_NE(Html(L"SettingsArea").Find(L"cbOptOw"), -1);
  // With no Run value stored, manual is the checked choice, and merely showing the page must not
  // write one.
  EXPECT_NE(Html(L"ManuallyCheck").Find(L"checked"), -1);
  EXPECT_EQ(Html(L"WeeklyCheck").Find(L"checked"), -1);
  EXPECT_EQ(Html(L"ButtonsFixedArea").Find(L"btn_hslanguage"), -1);
  EXPECT_FALSE(Stored(kProductKey, L"Run"));

  // Before any scan the details show that nothing was selected.
  controller_->SetState(ScanResults);
  EXPECT_EQ(controller_->GetSelection(), L"IEHistory");
  EXPECT_NE(Html(L"DetailsArea").Find(L"Nothing to show"), -1);
}

// Four states share three tabs: reviewing the scan and choosing the erase settings both belong to
// the second.
TEST_F(ControllerTest, EveryStepPageHighlightsItsOwnTab) {
  constexpr struct {
    int state;
    const wchar_t* active;
  } kSteps[] = {{Normal, L"1. Choose"},
                {ScanResults, L"2. Review"},
                {EraseSettings, L"2. Review"},
                {EraseResults, L"3. Report"}};
  for (const auto& step : kSteps) {
    controller_->SetState(step.state);
    CString tabs = Html(L"TabsArea");
    const CString active = CString(L"<span class=\"tab active\">") + step.active + L"</span>";
    EXPECT_NE(tabs.Find(active), -1) << step.state << tabs.str();
    // The inner search finds the first "active" and the outer one starts a character after it, so
    // a hit would mean a second highlighted tab.
    EXPECT_EQ(tabs.Find(L"active", tabs.Find(L"active") + 1), -1) << step.state << tabs.str();
  }
}

TEST_F(ControllerTest, ScanRunsEveryCleanerThenEraseRunsTheEnabledOnes) {
  // Being disabled keeps a cleaner out of the erase but not out of the scan: its scan count still
  // becomes 1 below.
  plugins_[L"IECookies"]->SetEnabled(false);
  plugins_[L"RecycleBin"]->scan = [](TestPlugin& self) {
    self.ReportProgress(L"C:\\Recycled\\<b>#step#</b>", -1, -1);
    // An error from one cleaner does not end the run. CuPl_extra.pld comes after this one and is
    // still scanned.
    return kResultErrors;
  };
  plugins_[L"WinRecUsed"]->erase = [](TestPlugin& self) {
    self.Erased(4, 4000);
    return kResultDone;
  };
  ASSERT_EQ(Click(L"btn_scan"), 0);
  ASSERT_TRUE(WaitForState(ScanResults));
  for (const auto& [id, cleaner] : plugins_) EXPECT_EQ(cleaner->scans, 1) << id;
  EXPECT_EQ(controller_->GetSelection(), L"IEHistory");
  EXPECT_GT(window_.progressNotices, 0);

  ASSERT_EQ(Click(L"btn_settings"), 0);
  ASSERT_EQ(controller_->GetState(), EraseSettings);
  Click(L"btn_clean");
  ASSERT_TRUE(WaitForState(EraseResults));
  EXPECT_EQ(plugins_[L"IECookies"]->erases, 0);
  EXPECT_EQ(plugins_[L"WinRecUsed"]->erases, 1);
  EXPECT_EQ(controller_->GetSelection(), L"IEHistory");
  // The report marks the disabled cleaner's row.
  EXPECT_NE(Html(L"PluginsArea").Find(L"disabled"), -1);

  EXPECT_TRUE(Stored(kStatisticsKey, L"LastCleanupDT"));
  DWORD type = 0;
  std::string count;
  ASSERT_TRUE(ReadRegistryValue(HKEY_LOCAL_MACHINE, std::wstring(kStatisticsKey) + L"\\WinRecUsed",
                                L"AllNum", &type, &count));
  // The 4 passed to Erased, stored as a little-endian DWORD. The length is given because the zero
  // bytes would otherwise end the string early.
  EXPECT_EQ(count, std::string("\x04\0\0\0", 4));

  Click(L"btn_finish");
  EXPECT_EQ(controller_->GetState(), Welcome);
  // No cleaner asked for a restart, so finishing raises no question.
  EXPECT_EQ(message_boxes, 0);
}

TEST_F(ControllerTest, ACleanerLeftOutOfTheEraseShowsItsDescriptionNotTheReportBefore) {
  // The table's id is a marker: it is found while IEHistory is selected and must be gone once
  // another cleaner is.
  plugins_[L"IEHistory"]->report = L"<table id=\"HistoryReport\"><tr><td>Erased</td></tr></table>";
  plugins_[L"NetscapeHistory"]->SetEnabled(false);
  ASSERT_TRUE(ScanAndErase());
  ASSERT_NE(Html(L"DetailsArea").Find(L"HistoryReport"), -1);

  Click(L"name", L"NetscapeHistory");
  EXPECT_EQ(controller_->GetSelection(), L"NetscapeHistory");
  const CString shown = Html(L"DetailsArea");
  EXPECT_EQ(shown.Find(L"HistoryReport"), -1) << shown.str();
  EXPECT_NE(shown.Find(L"Netscape, Mozilla and Firefox keep a list"), -1) << shown.str();
}

TEST_F(ControllerTest, ScanStatusAndProgressTextAreShownAsText) {
  plugins_[L"RecycleBin"]->SetName(L"<img src=x>");
  TestPlugin* blocker = plugins_[L"WinRecUsed"];
  // WinRecUsed is fourth in the list. While it blocks, the three before it have finished and
  // RecycleBin, the fifth, has not started, which the status cells below show.
  blocker->scan = [](TestPlugin& self) {
    self.ReportProgress(L"C:\\<b>#step#</b>", -1, -1);
    return self.WaitUntilCancelled();
  };
  controller_->SetState(Normal);
  EXPECT_NE(Html(L"PluginsArea").Find(L"&lt;img src=x&gt;"), -1);

  Click(L"btn_scan");
  // Waits for the text rather than the state, since the progress notice arrives later as a
  // message.
  ASSERT_TRUE(window_.PumpUntil([&] { return Html(L"ResultsArea").Find(L"C:\\") != -1; }));
  EXPECT_NE(Html(L"ResultsArea").Find(L"C:\\&lt;b&gt;#step#&lt;/b&gt;"), -1);
  EXPECT_NE(Html(L"ProcessTableRowStatus_IEHistory").Find(L"Done"), -1);
  // Empty rather than "<missing>": the row exists, but its cleaner has no status yet.
  EXPECT_EQ(Html(L"ProcessTableRowStatus_RecycleBin"), L"");

  // While scanning only cancel acts.
  Click(L"btn_back");
  Click(L"btn_scan");
  EXPECT_EQ(controller_->GetState(), Scanning);
  Click(L"btn_cancel");
  // A cancelled scan goes back to Welcome, not to the results.
  ASSERT_TRUE(WaitForState(Welcome));
  EXPECT_EQ(plugins_[L"RecycleBin"]->scans, 0);
}

TEST_F(ControllerTest, ProgressNamesTheWorkingCleanerAndShowsStepsOnlyWhenThereAreSome) {
  TestPlugin* blocker = plugins_[L"WinRecUsed"];
  blocker->SetFullName(L"Recent <i>documents</i>");
  blocker->scan = [](TestPlugin& self) {
    // The two -1 values mean that there are no step numbers to show.
    self.ReportProgress(L"Scanning", -1, -1);
    return self.WaitUntilCancelled();
  };
  Click(L"btn_scan");
  ASSERT_TRUE(window_.PumpUntil([&] { return Html(L"ResultsArea").Find(L"Scanning") != -1; }));
  const CString progress = Html(L"ResultsArea");
  EXPECT_NE(progress.Find(L"Recent &lt;i&gt;documents&lt;/i&gt;"), -1) << progress.str();
  // The step numbers' part is empty, and with it the page's separator.
  EXPECT_NE(progress.Find(L"<span class=\"progress-step\"></span>"), -1) << progress.str();
  EXPECT_EQ(progress.Find(L" / "), -1) << progress.str();
  Click(L"btn_cancel");
  ASSERT_TRUE(WaitForState(Welcome));
}

TEST_F(ControllerTest, ProgressNamesACleanerFromItsStart) {
  // This scan never reports progress, so the name on the page must come from the start of the
  // cleaner itself.
  plugins_[L"WinRecUsed"]->scan = [](TestPlugin& self) { return self.WaitUntilCancelled(); };
  Click(L"btn_scan");
  EXPECT_TRUE(window_.PumpUntil(
      [&] { return Html(L"ResultsArea").Find(L"Full name of WinRecUsed") != -1; }));
  Click(L"btn_cancel");
  ASSERT_TRUE(WaitForState(Welcome));
}

TEST_F(ControllerTest, AbortedEraseSavesStatisticsAndRunsTheCloseAction) {
  Click(L"btn_scan");
  ASSERT_TRUE(WaitForState(ScanResults));
  // Counts an item and asks for a restart before it blocks, so the abort has statistics to save
  // and a restart request to drop.
  plugins_[L"IECookies"]->erase = [](TestPlugin& self) {
    self.Erased(1, 10);
    self.rebootNeeded = true;
    return self.RunUntilCancelled();
  };
  controller_->SetState(EraseSettings);
  Click(L"btn_clean");
  // Makes sure that the erase has reached IECookies before it is aborted; otherwise there might be
  // nothing to record.
  ASSERT_TRUE(window_.PumpUntil([&] { return plugins_[L"IECookies"]->erases == 1; }));
  Click(L"btn_scan");  // ignored while erasing
  EXPECT_EQ(controller_->GetState(), Erasing);
  Click(L"btn_abort");
  // The window counts OnCancel calls in closeActions, so this waits for the close action and not
  // just for the change of state.
  ASSERT_TRUE(window_.PumpUntil([&] { return window_.closeActions == 1; }));
  EXPECT_EQ(controller_->GetState(), Welcome);
  EXPECT_FALSE(controller_->IsRebootNeeded());
  EXPECT_TRUE(Stored(kStatisticsKey, L"LastCleanupDT"));
  // NetscapeHistory is next in the list, so a count of 0 shows that the abort ended the whole run.
  EXPECT_EQ(plugins_[L"NetscapeHistory"]->erases, 0);
}

TEST_F(ControllerTest, EraseWithNothingEnabledRecordsNothing) {
  Click(L"btn_scan");
  ASSERT_TRUE(WaitForState(ScanResults));
  for (const auto& [id, cleaner] : plugins_) cleaner->SetEnabled(false);
  controller_->SetState(EraseSettings);
  Click(L"btn_clean");
  // Checked without pumping: with no cleaner to wait for, the click itself leads to the report.
  EXPECT_EQ(controller_->GetState(), EraseResults);
  EXPECT_FALSE(Stored(kStatisticsKey, L"LastCleanupDT"));
  EXPECT_NE(Html(L"DetailsArea").Find(L"Nothing to show"), -1);
}

TEST_F(ControllerTest, RestartIsAskedOnlyForAnEnabledCleanersRequest) {
  plugins_[L"RecycleBin"]->erase = [](TestPlugin& self) {
    self.rebootNeeded = true;
    return kResultDone;
  };
  // The disabled round must come first because message_boxes adds up over both: it stays 0 while
  // the erase lambda is skipped, then becomes 1 once the lambda runs and sets rebootNeeded.
  for (bool enabled : {false, true}) {
    plugins_[L"RecycleBin"]->SetEnabled(enabled);
    ASSERT_TRUE(ScanAndErase());
    EXPECT_EQ(controller_->IsRebootNeeded(), enabled);
    Click(L"btn_finish");
    EXPECT_EQ(message_boxes, enabled ? 1 : 0);
    Click(L"btn_finish");  // asked once per request
    EXPECT_EQ(message_boxes, enabled ? 1 : 0);
  }
}

TEST_F(ControllerTest, ShutDownStopsARunningCleanerBeforeDeletingIt) {
  plugins_[L"IECookies"]->scan = [](TestPlugin& self) { return self.WaitUntilCancelled(); };
  Click(L"btn_scan");
  // The scan must be under way, or Shutdown would have no running cleaner to stop.
  ASSERT_TRUE(window_.PumpUntil([&] { return plugins_[L"IECookies"]->scans == 1; }));
  // The cleaner returns only when cancelled, so Shutdown has to cancel it before the list can be
  // emptied. The pointers in plugins_ must not be used after this.
  controller_->Shutdown();
  EXPECT_TRUE(controller_->GetPlugins().empty());
  DWORD type = 0;
  std::string flag;
  // Shutting down also stores the cleaner's enabled flag.
  EXPECT_TRUE(ReadRegistryValue(HKEY_LOCAL_MACHINE, L"SOFTWARE\\QuentorEraser\\Plugins",
                                L"IECookies", &type, &flag));
}

TEST_F(ControllerTest, ListClicksSwitchAndSelect) {
  controller_->SetState(Normal);
  struct Case {
    const wchar_t* cid;
    const wchar_t* plugin_id;
    int result;
  } steps[] = {
      {L"check", L"-1", 0},          // both IE cleaners off
      {L"check", L"-1", 0},          // and on again
      {L"CHECK", L"RecycleBin", 0},  // any case
      {L"check", L"NoSuchCleaner", 1},
      {L"noref", nullptr, 1},
      {L"icqpro2003b-2", nullptr, 1},
  };
  // The second click switches the group on again, so the end state alone could not show that the
  // first one had switched it off.
  bool seen_group_off = false;
  for (const Case& step : steps) {
    EXPECT_EQ(Click(step.cid, step.plugin_id), step.result) << step.cid;
    if (!plugins_[L"IEHistory"]->IsEnabled() && !plugins_[L"IECookies"]->IsEnabled()) {
      seen_group_off = true;
    }
  }
  EXPECT_TRUE(seen_group_off);
  EXPECT_TRUE(controller_->IsGroupEnabled(1));
  EXPECT_FALSE(plugins_[L"RecycleBin"]->IsEnabled());

  // A disabled cleaner that was never scanned cannot be selected.
  EXPECT_EQ(Click(L"name", L"RecycleBin"), 1);
  EXPECT_EQ(controller_->GetSelection(), L"");
  // The result is 1, as for the refused click above, yet the heading does become selected. The
  // return value does not tell whether a selection was made.
  EXPECT_EQ(Click(L"name", L"-2"), 1);
  EXPECT_EQ(controller_->GetSelection(), L"-2");
  EXPECT_NE(Html(L"PluginsArea").Find(L"class=\"selected\""), -1);

  // Option clicks change the map in memory only.
  controller_->SetState(EraseSettings);
  RefPtr<IHTMLElement> box = page_->getElementById(L"control");
  while (box && box->getAttribute(L"cid") != L"cbOptOw") box = nullptr;
  RefPtr<IHTMLDocument> options = IHTMLDocument::Create();
  options->Load(L"<input type=checkbox id=control pluginid=Kernel cid=cbOptOw checked>");
  EXPECT_EQ(controller_->OnClick(options->getElementById(L"control")), 0);
  // The option's key is spelled this way in the map, and a lookup must match it exactly. The
  // checked box gives "1".
  EXPECT_EQ(controller_->GetOptions()[L"Owerwrite"], L"1");
  EXPECT_FALSE(Stored(kOptionsKey, L"Owerwrite"));
}

}  // namespace
