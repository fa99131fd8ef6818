#include "ui/main_dlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "engine/plugin_messages.h"
#include "htmlview/view_opener.h"
#include "resources/resource_ids.h"
#include "resources/tray_menu.h"
#include "tests/support/child_process.h"
#include "tests/support/message_pump.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_plugin.h"
#include "tests/support/test_registry.h"
#include "tests/ui/modal_driver.h"
#include "ui/message_box.h"
#include "ui/registry_keys.h"

namespace {

// Windows that show make the view ask for a browser: its address goes to a
// file instead (child processes inherit the setting).
TempFolder address_folder;
// The constant exists only to make the call during static initialisation, before a test can show a
// window. It must stay below address_folder: objects in one source file are initialised in the
// order of their definitions, and the path is taken from that folder.
const bool address_to_file =
    SetEnvironmentVariableW(kViewAddressFileVariable,
                            address_folder.Child(L"address.txt").c_str()) != FALSE;

// The order counts: RecycleBin is last, and the scan notice of the last cleaner is what ends a
// scan.
constexpr wchar_t kCleanerIds[][16] = {L"IEHistory", L"RecycleBin"};

// Runs the messages until the quit message comes, or until `settled` holds
// with no quit queued; the quit's code, or nothing.
std::optional<int> PumpUntilQuit(const std::function<bool()>& settled = [] { return false; }) {
  constexpr ULONGLONG kHangMs = 30000;
  const ULONGLONG end = GetTickCount64() + kHangMs;
  while (GetTickCount64() < end) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) return static_cast<int>(message.wParam);
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    // Asked only once the queue is empty, so a quit that is already queued wins over the
    // condition.
    if (settled()) return std::nullopt;
    // Wakes after 20 ms even without a message, so that `settled` is asked again when it depends
    // on something that posts nothing.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
  // A timeout gives the same empty result as a settled wait, so callers have to check the expected
  // state themselves.
  return std::nullopt;
}

// What was true at the moment a question was asked; it cannot be found out afterwards, when the
// window may be hidden and the quit posted.
struct Question {
  bool window_visible = false;
  bool quit_pending = false;
};
std::vector<Question> questions;

int RecordQuestion(HWND owner, const CString&, const CString&, UINT) {
  MSG quit;
  // PM_NOREMOVE leaves a queued quit in place for PumpUntilQuit to find.
  questions.push_back({IsWindowVisible(owner) != FALSE,
                       PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE});
  // Answers No, so the question about a pending restart never restarts the machine.
  return IDNO;
}

void RemoveProgramValues() {
  RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kProductKey, L"Run");
  RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kProductKey, L"Last");
  RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kProductKey, L"StatisticsEnabled");
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, kOptionsKey);
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, kStatisticsKey);
  for (const wchar_t* id : kCleanerIds) {
    RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\QuentorEraser\\Plugins", id);
  }
}

PluginList TestCleaners(CUIController& owner, std::vector<TestPlugin*>* made) {
  PluginList list;
  for (const wchar_t* id : kCleanerIds) {
    auto cleaner = std::make_unique<TestPlugin>(id, &owner);
    // The list owns the cleaners; `made` gets plain pointers that are valid only as long as the
    // list's new owner keeps them.
    if (made) made->push_back(cleaner.get());
    list.push_back(std::move(cleaner));
  }
  return list;
}

// The main window on the real pages in a schedule mode ("Run"; null: none),
// created and loaded.
std::unique_ptr<CMainDlg> LoadedMainWindow(const wchar_t* mode,
                                           std::vector<TestPlugin*>* cleaners = nullptr) {
  // With a null mode nothing is written, which leaves the value absent if RemoveProgramValues ran
  // before.
  if (mode) WriteRegistryText(HKEY_LOCAL_MACHINE, kProductKey, L"Run", mode);
  // A reminder must not become due while a test runs.
  WriteRegistryText(HKEY_LOCAL_MACHINE, kProductKey, L"Last", L"2000000000");
  auto main = std::make_unique<CMainDlg>(
      L"Common\\layout.html", nullptr,
      [cleaners](CUIController& owner) { return TestCleaners(owner, cleaners); });
  main->handshakeMessage = RegisterWindowMessageW(kHandshakeMessageName);
  // The notice of the completed page shows the window.
  auto loaded = [&] {
    // The element alone is not enough: it can exist before the window has handled the notice of
    // the completed page, and that notice is what shows the window.
    return main->GetElement(L"ScanNowButton") != nullptr && PageLoadHandled(*main);
  };
  // Null means that the window could not be created or that its page was not ready within 10
  // seconds; callers must check for it.
  if (!main->Create(IDD_MAIN) || !PumpMessagesUntil(loaded, 10000)) return nullptr;
  return main;
}

// The element is created but not inserted into the page. That is enough for DispatchClick, which
// is handed the element directly, and it lets a test click a command the current page may not
// show.
RefPtr<IHTMLElement> Clickable(CMainDlg& main, const wchar_t* id, const wchar_t* cid,
                               const wchar_t* plugin_id = nullptr) {
  RefPtr<IHTMLElement> element = main.GetDHtmlDocument()->createElement(L"span");
  element->setAttribute(L"id", id);
  element->setAttribute(L"cid", cid);
  if (plugin_id) element->setAttribute(L"pluginid", plugin_id);
  return element;
}

class MainDlgTest : public testing::Test {
 protected:
  void SetUp() override {
    RemoveProgramValues();
    questions.clear();
    SetMessageBoxHandler(&RecordQuestion);
  }
  void TearDown() override {
    // The window goes first, while the handler is still set and before the values are removed: a
    // question asked on the way out is still recorded, and anything the window stores then is
    // cleaned up as well.
    main_.reset();
    SetMessageBoxHandler(nullptr);
    RemoveProgramValues();
  }

  // A scan, then an erase whose cleaner asks for a restart, so that one is
  // pending.
  void LeaveRestartPending() {
    // Set before the erase starts, since the cleaner's routine is what raises the flag.
    cleaners_[0]->erase = [](TestPlugin& self) {
      self.rebootNeeded = true;
      return kResultDone;
    };
    CUIController& controller = main_->GetController();
    main_->DispatchClick(Clickable(*main_, L"control", L"btn_scan").Get());
    ASSERT_TRUE(PumpMessagesUntil([&] { return controller.GetState() == ScanResults; }, 10000));
    // Starts the erase through the state instead of a button. The wait that follows is for the
    // restart flag, not for the state after the erase.
    controller.SetState(Erasing);
    ASSERT_TRUE(PumpMessagesUntil([&] { return controller.IsRebootNeeded(); }, 10000));
  }

  std::vector<TestPlugin*> cleaners_;
  std::unique_ptr<CMainDlg> main_;
};

TEST_F(MainDlgTest, LoadedPageShowsTheWelcomePageAndTheWindow) {
  main_ = LoadedMainWindow(L"weekly");
  ASSERT_TRUE(main_);
  EXPECT_EQ(main_->GetController().GetState(), Welcome);
  EXPECT_TRUE(main_->IsWindowVisible());
  EXPECT_EQ(main_->GetWindowText(), L"Quentor Erase");
  EXPECT_NE(SendMessageW(main_->m_hWnd, WM_GETICON, ICON_BIG, 0), 0);
  EXPECT_NE(SendMessageW(main_->m_hWnd, WM_GETICON, ICON_SMALL, 0), 0);
}

TEST_F(MainDlgTest, HandshakeGetsTheFixedReplyAndNoOtherRegisteredMessageDoes) {
  main_ = LoadedMainWindow(nullptr);
  ASSERT_TRUE(main_);
  EXPECT_EQ(main_->SendMessage(main_->handshakeMessage), kHandshakeReply);
  EXPECT_NE(main_->SendMessage(RegisterWindowMessageW(L"QuentorEraseTests other message")),
            kHandshakeReply);
}

TEST_F(MainDlgTest, QuitRequestQuitsWithOneEvenWhileACleanerRuns) {
  main_ = LoadedMainWindow(nullptr, &cleaners_);
  ASSERT_TRUE(main_);
  // The scan blocks until it is cancelled, so the quit request surely arrives while a cleaner is
  // working.
  cleaners_[0]->scan = [](TestPlugin& self) { return self.WaitUntilCancelled(); };
  main_->DispatchClick(Clickable(*main_, L"control", L"btn_scan").Get());
  ASSERT_EQ(main_->GetController().GetState(), Scanning);
  main_->SendMessage(kQuitRequestMessage);
  EXPECT_EQ(PumpUntilQuit(), 1);
}

TEST_F(MainDlgTest, EndOfSessionAndTrayExitQuitWithZero) {
  main_ = LoadedMainWindow(nullptr);
  ASSERT_TRUE(main_);
  EXPECT_EQ(main_->SendMessage(WM_QUERYENDSESSION), TRUE);
  // Takes the first quit out of the queue; the second check therefore sees the quit of the tray
  // command and not a leftover.
  EXPECT_EQ(PumpUntilQuit(), 0);
  main_->SendMessage(WM_COMMAND, ID_TRAY_EXIT);
  EXPECT_EQ(PumpUntilQuit(), 0);
  EXPECT_TRUE(questions.empty());
}

struct CloseCase {
  const wchar_t* mode;
  bool quits;
};

class CloseBoxTest : public MainDlgTest, public testing::WithParamInterface<CloseCase> {};

TEST_P(CloseBoxTest, QuitsOrHidesByTheModeAfterThePendingRestartQuestion) {
  main_ = LoadedMainWindow(GetParam().mode, &cleaners_);
  ASSERT_TRUE(main_);
  LeaveRestartPending();
  // Posted, not sent, so the close is handled inside PumpUntilQuit.
  main_->PostMessage(WM_SYSCOMMAND, SC_CLOSE);
  // In the modes that quit, the condition never holds and only the quit message ends the wait. In
  // the others the wait ends when the question was asked and the window is hidden.
  std::optional<int> quit = PumpUntilQuit(
      [&] { return !GetParam().quits && !questions.empty() && !main_->IsWindowVisible(); });
  ASSERT_EQ(questions.size(), 1u);
  // The question must come first: the window is still visible and no quit has been posted when it
  // is asked.
  EXPECT_TRUE(questions[0].window_visible);
  EXPECT_FALSE(questions[0].quit_pending);
  if (GetParam().quits) {
    EXPECT_EQ(quit, 1);
  } else {
    EXPECT_FALSE(quit);
    EXPECT_FALSE(main_->IsWindowVisible());
  }
}

// Both spellings, "dialy" and "daily", only hide the window; without a stored mode the close box
// quits, as in the manual mode.
INSTANTIATE_TEST_SUITE_P(Modes, CloseBoxTest,
                         testing::Values(CloseCase{L"manually", true}, CloseCase{L"BOOTUP", true},
                                         CloseCase{L"dialy", false}, CloseCase{L"daily", false},
                                         CloseCase{nullptr, true}));

TEST_F(MainDlgTest, RestoreHidesAfterThePendingQuestionAndShowsWithoutOne) {
  main_ = LoadedMainWindow(L"weekly", &cleaners_);
  ASSERT_TRUE(main_);
  LeaveRestartPending();
  // The command toggles. The window is visible, so the first one asks and hides; the second finds
  // it hidden and shows it without asking, which keeps the count at 1.
  main_->SendMessage(WM_COMMAND, ID_TRAY_RESTORE);
  EXPECT_FALSE(main_->IsWindowVisible());
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_TRUE(questions[0].window_visible);
  main_->SendMessage(WM_COMMAND, ID_TRAY_RESTORE);
  EXPECT_TRUE(main_->IsWindowVisible());
  EXPECT_EQ(questions.size(), 1u);
}

TEST_F(MainDlgTest, CleanersNoticesReachTheControllerThroughTheWindow) {
  main_ = LoadedMainWindow(nullptr, &cleaners_);
  ASSERT_TRUE(main_);
  cleaners_[1]->scan = [](TestPlugin& self) {
    // The text holds angle brackets, which are markup characters in an HTML page, and the scan
    // must still reach its results.
    self.ReportProgress(L"C:\\found <here>", 1, 2);
    return kResultDone;
  };
  main_->DispatchClick(Clickable(*main_, L"control", L"btn_scan").Get());
  ASSERT_TRUE(
      PumpMessagesUntil([&] { return main_->GetController().GetState() == ScanResults; }, 10000));
  EXPECT_EQ(cleaners_[0]->scans, 1);
  EXPECT_EQ(cleaners_[1]->scans, 1);
}

TEST_F(MainDlgTest, NoticesNotPostedByACleanerAreIgnored) {
  main_ = LoadedMainWindow(nullptr);
  ASSERT_TRUE(main_);
  // One value is a real CString that was never posted, the other no usable address at all. Neither
  // may be read or freed; both get the reply 1 and change nothing.
  CString not_posted(L"IEHistory");
  for (UINT message : {kScanDoneMessage, kEraseDoneMessage, kProgressMessage}) {
    EXPECT_EQ(main_->SendMessage(message, reinterpret_cast<WPARAM>(&not_posted), 0), 1);
    EXPECT_EQ(main_->SendMessage(message, 0x1234, 0), 1);
  }
  EXPECT_EQ(not_posted, L"IEHistory");
  EXPECT_EQ(main_->GetController().GetState(), Welcome);
}

TEST_F(MainDlgTest, ACleanersNoticeIsTakenOnceAndOnlyAsTheKindPosted) {
  main_ = LoadedMainWindow(nullptr);
  ASSERT_TRUE(main_);
  CUIController& controller = main_->GetController();
  // The last cleaner's scan notice ends a scan in the results.
  ASSERT_TRUE(PostDoneNotice(main_->m_hWnd, kScanDoneMessage, L"RecycleBin", kResultDone));
  MSG posted;
  // Takes the posted notice out of the queue before the window handles it, so the test can deliver
  // it by hand, in the order it chooses.
  ASSERT_TRUE(PeekMessageW(&posted, main_->m_hWnd, kScanDoneMessage, kScanDoneMessage, PM_REMOVE));
  // Arriving as the wrong kind has no effect and does not use the notice up: the same value still
  // works as a scan notice two lines on.
  EXPECT_EQ(main_->SendMessage(kProgressMessage, posted.wParam, 0), 1);
  EXPECT_EQ(controller.GetState(), Welcome);
  EXPECT_EQ(main_->SendMessage(kScanDoneMessage, posted.wParam, posted.lParam), 1);
  EXPECT_EQ(controller.GetState(), ScanResults);
  controller.SetState(Welcome);
  // The third delivery carries a value already taken. It is ignored, otherwise the state would go
  // from Welcome to ScanResults again.
  EXPECT_EQ(main_->SendMessage(kScanDoneMessage, posted.wParam, posted.lParam), 1);
  EXPECT_EQ(controller.GetState(), Welcome);
}

TEST_F(MainDlgTest, HeaderClickOfAMissingTableSortsNothingAndRestoresTheCursor) {
  main_ = LoadedMainWindow(nullptr);
  ASSERT_TRUE(main_);
  // Replaces the layout with a header cell whose table names a sort target that is not on the
  // page.
  main_->GetElement(L"Layout")->put_innerHTML(
      L"<table sortedtabid=\"NoSuchTable\"><tr><td id=\"sortedcolumn\" valuetype=\"s\" "
      L"sord=\"1\">Name</td></tr></table>");
  RefPtr<IHTMLElement> header = main_->GetElement(L"sortedcolumn");
  ASSERT_TRUE(header);
  EXPECT_EQ(main_->DispatchClick(header.Get()), 1);
  MSG message;
  // The message that restores the cursor must be queued even though there was nothing to sort.
  EXPECT_TRUE(PeekMessageW(&message, main_->m_hWnd, kRestoreCursorMessage, kRestoreCursorMessage,
                           PM_REMOVE));
}

TEST_F(MainDlgTest, PluginNameClickActsLikeTheSameClickOnControl) {
  main_ = LoadedMainWindow(nullptr);
  ASSERT_TRUE(main_);
  main_->GetController().SetState(Normal);
  EXPECT_EQ(main_->DispatchClick(Clickable(*main_, L"pluginname", L"name", L"RecycleBin").Get()),
            1);
  EXPECT_EQ(main_->GetController().GetSelection(), L"RecycleBin");
  // A name click under another id is not handled: it returns 0, and the selection stays on
  // RecycleBin although the element names IEHistory.
  EXPECT_EQ(main_->DispatchClick(Clickable(*main_, L"DetailsArea", L"name", L"IEHistory").Get()),
            0);
  EXPECT_EQ(main_->GetController().GetSelection(), L"RecycleBin");
}

struct ReminderCase {
  const wchar_t* mode;  // null: none
  bool shows;
};
constexpr ReminderCase kReminderCases[] = {
    {L"weekly", false}, {L"Monthly", false}, {L"dialy", false},
    {L"bootup", true},  {L"manually", true}, {nullptr, true},
};

// A child started with "/remindme": loads the window in each mode in turn and
// returns a bit a mode, set when the loaded window showed.
QE_CHILD_ROUTINE(ShowsAfterLoad) {
  if (argument != L"/remindme") return -1;
  int shown = 0;
  for (size_t i = 0; i < std::size(kReminderCases); ++i) {
    RemoveProgramValues();
    std::unique_ptr<CMainDlg> main = LoadedMainWindow(kReminderCases[i].mode);
    if (!main) return -1;
    // Bit i stands for case i. With the cases above, the last three show the window, so the
    // expected result is 8 + 16 + 32 = 56.
    if (main->IsWindowVisible()) shown |= 1 << i;
  }
  RemoveProgramValues();
  return shown;
}

TEST_F(MainDlgTest, AReminderStartStaysInTheTrayOnlyInTheTimedModes) {
  // The reminder argument belongs to a process's start, so the modes are tried in a child. Its
  // failure code -1 has all bits set and so fails the three timed cases, which expect a clear bit.
  ScopedHandle child = StartChild(L"ShowsAfterLoad", L"/remindme");
  const DWORD shown = WaitForExitCode(child);
  for (size_t i = 0; i < std::size(kReminderCases); ++i) {
    const ReminderCase& test = kReminderCases[i];
    EXPECT_EQ((shown >> i & 1) != 0, test.shows) << (test.mode ? test.mode : L"-");
  }
}

}  // namespace
