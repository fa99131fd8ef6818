#include <gtest/gtest.h>

#include <map>
#include <string>

#include "cleaners/browsers/web_lists.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/controller_fixture.h"
#include "tests/ui/modal_driver.h"
#include "tests/ui/shell_recorder.h"
#include "ui/help_page.h"
#include "ui/language_settings.h"

namespace {

constexpr int kStates[] = {Welcome,       Normal,  Scanning,    ScanResults,
                           EraseSettings, Erasing, EraseResults};

// What one click did besides its result, in a fixed order; empty for nothing.
struct Effect {
  std::wstring text;
  void Add(const std::wstring& part) { text += (text.empty() ? L"" : L"; ") + part; }
};

struct CommandCase {
  const wchar_t* cid;
  const wchar_t* plugin_id;
  const wchar_t* url;
  int result;
  // The effect in every state not listed in `in`.
  const wchar_t* effect;
  std::map<int, const wchar_t*> in;
};

const std::wstring kHelp = L"tab " + HelpPageAddress().str();

// Every command the dispatcher itself knows, with the windows closed by
// their close buttons as soon as they show.
const CommandCase kCommands[] = {
    {L"noref", nullptr, nullptr, 1, L"", {}},
    {L"opendomain", nullptr, L"www.example.com", 1, L"tab http://www.example.com/", {}},
    // Only host names open: no switches, no second address, no path.
    {L"opendomain", nullptr, L"-private www.example.com", 1, L"", {}},
    {L"opendomain", nullptr, L"a.com\" \"file:c:", 1, L"", {}},
    {L"opendomain", nullptr, L"", 1, L"", {}},
    // The cleaners that open documents come later: taken, nothing opens.
    {L"WinDocId-3", nullptr, nullptr, 1, L"", {}},
    {L"MSWDocId-1", nullptr, nullptr, 1, L"", {}},
    {L"MSODocId-", nullptr, nullptr, 1, L"", {}},
    {L"icqlite5-0", nullptr, nullptr, 1, L"", {}},
    {L"icqpro2003b-2", nullptr, nullptr, 1, L"", {}},
    {L"msn70-4", nullptr, nullptr, 1, L"", {}},
    {L"btn_scan", nullptr, nullptr, 0, L"state 4", {{Scanning, L""}, {Erasing, L""}}},
    {L"btn_help", nullptr, nullptr, 0, kHelp.c_str(), {}},
    {L"btn_about", nullptr, nullptr, 0, L"window About Quentor Erase", {}},
    {L"weekly_check", nullptr, nullptr, 0, L"run weekly", {}},
    {L"bootup_check", nullptr, nullptr, 0, L"run bootup", {}},
    {L"btn_statistics",
     nullptr,
     nullptr,
     0,
     L"window Statistics",
     {{Scanning, L""}, {Erasing, L""}}},
    {L"btn_hslanguage", nullptr, nullptr, 0, L"window Language", {{Scanning, L""}, {Erasing, L""}}},
    {L"btn_blacklist", nullptr, nullptr, 0, L"window Web lists", {{Scanning, L""}, {Erasing, L""}}},
    {L"btn_whitelist", nullptr, nullptr, 0, L"window Web lists", {{Scanning, L""}, {Erasing, L""}}},
    {L"btn_cancel", nullptr, nullptr, 0, L"", {{Scanning, L"cancel"}}},
    {L"btn_back",
     nullptr,
     nullptr,
     0,
     L"",
     {{ScanResults, L"state 0"}, {EraseSettings, L"state 5"}}},
    {L"btn_settings", nullptr, nullptr, 0, L"", {{ScanResults, L"state 6"}}},
    {L"btn_clean", nullptr, nullptr, 0, L"", {{EraseSettings, L"state 7"}}},
    {L"btn_abort", nullptr, nullptr, 0, L"", {{Erasing, L"cancel"}}},
    {L"btn_finish", nullptr, nullptr, 0, L"", {{EraseResults, L"state 0"}}},
    {L"check", L"-1", nullptr, 0, L"switched IECookies IEHistory", {}},
    // Groups are numbered from 1: the cleaners of no group are no group.
    {L"check", L"-0", nullptr, 1, L"", {}},
    {L"check", L"-", nullptr, 1, L"", {}},
    {L"name", L"-0", nullptr, 1, L"", {}},
    {L"Check", L"RecycleBin", nullptr, 0, L"switched RecycleBin", {}},
    {L"unknown", L"RecycleBin", nullptr, 0, L"", {}},
};

class ClickDispatchTest : public ControllerTest {
 protected:
  void SetUp() override {
    ControllerTest::SetUp();
    // The first cleaner's scan and erase run until they are cancelled.
    for (auto& [id, cleaner] : plugins_) {
      cleaner->scan = [](TestPlugin& self) { return self.WaitUntilCancelled(); };
      cleaner->erase = [](TestPlugin& self) { return self.WaitUntilCancelled(); };
    }
  }

  void Enter(int state) {
    for (auto& [id, cleaner] : plugins_) cleaner->SetEnabled(true);
    // A cleaner that was never scanned ends its erase at once, and the run
    // would go on to its results whenever a click's window pumps messages.
    if (state == Erasing) {
      ASSERT_NO_FATAL_FAILURE(ScanToResults());
    }
    int erases = plugins_[kCleaners[0].id]->erases;
    controller_->SetState(state);
    ASSERT_EQ(controller_->GetState(), state);
    if (state == Erasing) {
      ASSERT_TRUE(window_.PumpUntil([&] { return plugins_[kCleaners[0].id]->erases > erases; }));
    }
    RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kProductKey, L"Run");
    if (state != Scanning && state != Erasing) ResetEvent(controller_->GetCancelEvent());
  }

  // A scan that finishes, from the welcome page to its results.
  void ScanToResults() {
    for (auto& [id, cleaner] : plugins_) cleaner->scan = nullptr;
    controller_->SetState(Scanning);
    ASSERT_TRUE(WaitForState(ScanResults));
    for (auto& [id, cleaner] : plugins_) {
      cleaner->scan = [](TestPlugin& self) { return self.WaitUntilCancelled(); };
    }
  }

  // Ends a scan or an erase that still runs.
  void Leave() {
    int state = controller_->GetState();
    if (state != Scanning && state != Erasing) return;
    SetEvent(controller_->GetCancelEvent());
    ASSERT_TRUE(WaitForState(Welcome));
  }

  int ClickWith(const CommandCase& command) {
    RefPtr<IHTMLElement> element = page_->createElement(L"span");
    element->setAttribute(L"cid", command.cid);
    if (command.plugin_id) element->setAttribute(L"pluginid", command.plugin_id);
    if (command.url) element->setAttribute(L"url", command.url);
    return controller_->OnClick(element);
  }

  std::wstring Enabled() {
    std::wstring ids;
    for (auto& [id, cleaner] : plugins_) {
      if (cleaner->IsEnabled()) ids += id + L" ";
    }
    return ids;
  }

  Effect Observe(int state_before, const std::wstring& enabled_before, const ModalDriver& driver) {
    Effect effect;
    if (controller_->GetState() != state_before) {
      effect.Add(L"state " + std::to_wstring(controller_->GetState()));
    }
    if (WaitForSingleObject(controller_->GetCancelEvent(), 0) == WAIT_OBJECT_0) {
      effect.Add(L"cancel");
    }
    for (const std::wstring& caption : driver.captions) effect.Add(L"window " + caption);
    // Web pages open in the view's browser; nothing starts a program.
    for (const std::wstring& line : ShellRecorder::opened()) effect.Add(L"shell " + line);
    for (const std::wstring& address : ShellRecorder::webPages()) effect.Add(L"tab " + address);
    std::wstring run = ReadRegistryText(HKEY_LOCAL_MACHINE, kProductKey, L"Run");
    if (run != L"(none)") effect.Add(L"run " + run);
    std::wstring switched;
    for (auto& [id, cleaner] : plugins_) {
      bool was = enabled_before.find(id + L" ") != std::wstring::npos;
      if (was != cleaner->IsEnabled()) switched += L" " + id;
    }
    if (!switched.empty()) effect.Add(L"switched" + switched);
    return effect;
  }
};

TEST_F(ClickDispatchTest, EachCommandInEachState) {
  for (int state : kStates) {
    for (const CommandCase& command : kCommands) {
      const std::wstring label = L"state " + std::to_wstring(state) + L", cid " + command.cid +
                                 L", pluginid " + (command.plugin_id ? command.plugin_id : L"") +
                                 L", url " + (command.url ? command.url : L"");
      Enter(state);
      std::wstring enabled_before = Enabled();
      ShellRecorder shell;
      int result;
      Effect effect;
      {
        ModalDriver driver(&CloseWithButton);
        result = ClickWith(command);
        effect = Observe(state, enabled_before, driver);
      }
      auto expected = command.in.find(state);
      EXPECT_EQ(effect.text, expected == command.in.end() ? command.effect : expected->second)
          << label;
      EXPECT_EQ(result, command.result) << label;
      Leave();
    }
  }
}

class StatisticsWindowTest : public ControllerTest {
 protected:
  void SetUp() override {
    ControllerTest::SetUp();
    plugins_[L"WinRecUsed"]->erase = [](TestPlugin& self) {
      self.Erased(4, 4000);
      return kResultDone;
    };
  }

  // Opens the statistics window, notes what it shows, clicks the commands
  // and closes it.
  void OpenStatistics(std::vector<const wchar_t*> commands) {
    shown_.Empty();
    switch_shown_.Empty();
    ModalDriver driver([&](CHtmlPageDlg& window) {
      shown_ = window.GetElement(L"StatArea")->get_innerText();
      switch_shown_ = FindCommand(window, L"cbStatEnabled")->getAttribute(L"checked");
      for (const wchar_t* cid : commands) ClickCommand(window, cid);
      CloseWithButton(window);
    });
    EXPECT_EQ(Click(L"btn_statistics"), 0);
    EXPECT_EQ(driver.captions, std::vector<std::wstring>{L"Statistics"});
  }

  DWORD StoredSwitch() {
    DWORD type = 0;
    std::string data;
    if (!ReadRegistryValue(HKEY_LOCAL_MACHINE, kProductKey, L"StatisticsEnabled", &type, &data) ||
        data.size() != sizeof(DWORD)) {
      return 99;
    }
    return *reinterpret_cast<const DWORD*>(data.data());
  }

  CString shown_;
  CString switch_shown_;
};

TEST_F(StatisticsWindowTest, ShowsTheStoredFiguresAlsoWhenOffThenClearsOnClose) {
  ASSERT_TRUE(ScanAndErase());
  OpenStatistics({L"cbStatEnabled"});
  EXPECT_NE(shown_.Find(L"Full name of WinRecUsed"), -1) << shown_.str();
  EXPECT_NE(shown_.Find(L"4.00 KB"), -1) << shown_.str();
  EXPECT_EQ(switch_shown_, L"true");
  EXPECT_EQ(StoredSwitch(), 0u);
  EXPECT_FALSE(controller_->IsStatisticsEnabled());

  // Off, the stored figures are still shown, and the box shows the switch.
  plugins_[L"WinRecUsed"]->SetStatistics(PluginStatistics());
  OpenStatistics({L"btn_clean"});
  EXPECT_NE(shown_.Find(L"4.00 KB"), -1) << shown_.str();
  EXPECT_EQ(switch_shown_, L"false");
  EXPECT_EQ(StoredSwitch(), 0u);
  EXPECT_FALSE(Stored(std::wstring(kStatisticsKey) + L"\\WinRecUsed", L"AllNum"));
  EXPECT_TRUE(Stored(kStatisticsKey, L"LastCleanupDT"));
  EXPECT_EQ(plugins_[L"WinRecUsed"]->GetStatistics().AllNum, 0);

  // Off, the next erase stores nothing.
  ASSERT_TRUE(ScanAndErase());
  EXPECT_EQ(plugins_[L"WinRecUsed"]->GetStatistics().LastNum, 4);
  EXPECT_FALSE(Stored(std::wstring(kStatisticsKey) + L"\\WinRecUsed", L"AllNum"));
}

// A language folder beside the binary: English's fragments with a welcome of
// its own.
void MakeLanguageFolder(const std::wstring& name, const std::string& welcome) {
  const std::wstring english = std::wstring(GetProgramFolder()) + L"html\\English\\";
  const std::wstring folder = std::wstring(GetProgramFolder()) + L"html\\" + name + L"\\";
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  for (const std::wstring& file : NamesIn(english)) {
    if (GetFileAttributesW((english + file).c_str()) & FILE_ATTRIBUTE_DIRECTORY) continue;
    ASSERT_TRUE(CopyFileW((english + file).c_str(), (folder + file).c_str(), TRUE)) << file;
  }
  ASSERT_TRUE(WriteFileBytes(folder + L"welcome_msg.html", welcome));
}

std::vector<std::wstring> said;
int RecordBox(HWND, const CString& text, const CString&, UINT) {
  said.push_back(text.str());
  return IDOK;
}

// The process's white list as it was, put back at the end of the test.
class KeptWhiteList {
 public:
  KeptWhiteList() : lines_(GetWhiteList().lines) {}
  ~KeptWhiteList() {
    GetWhiteList().lines = lines_;
    GetWhiteList().changed = false;
  }
  KeptWhiteList(const KeptWhiteList&) = delete;
  KeptWhiteList& operator=(const KeptWhiteList&) = delete;

 private:
  DomainLines lines_;
};

// A white-list box's change is saved at once; a list that cannot be saved
// says so where the box was clicked, naming its file, and the change holds
// for the run.
TEST_F(ControllerTest, AWhiteListBoxSavesTheListOrSaysItCannot) {
  MadeFolder folder(std::wstring(GetProgramFolder()) + L"files");
  ASSERT_TRUE(folder.made());
  const std::wstring file = folder.path() + L"\\web_whitelist.txt";
  said.clear();
  SetMessageBoxHandler(&RecordBox);
  KeptWhiteList kept;
  CDomainList& white = GetWhiteList();
  white.Add(L"ticked.example");  // as the cleaner's box does
  Click(L"cbw1", L"IECookies");
  EXPECT_EQ(ReadFileBytes(file), "ticked.example\r\n");
  EXPECT_TRUE(said.empty());

  ASSERT_TRUE(DeleteFileW(file.c_str()));
  ASSERT_TRUE(CreateDirectoryW(file.c_str(), nullptr));  // nothing can be written there
  white.Add(L"second.example");
  Click(L"check", L"IECookies");  // no box of the list: not saved here
  EXPECT_TRUE(said.empty());
  Click(L"cbw2", L"IECookies");
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].find(L"could not be saved in " + GetProgramPath(kWhiteListFile).str() + L"."),
            std::wstring::npos)
      << said[0];
  EXPECT_EQ(white.lines, (DomainLines{L"second.example", L"ticked.example"}));
}

// The language window's choice of a listed language: its fragments when its
// folder is there, English's when it is missing.
TEST_F(ControllerTest, AnAppliedLanguageRedrawsThePage) {
  const std::wstring key = kInternationalizationKey;
  const std::wstring pseudo = std::wstring(GetProgramFolder()) + L"html\\Pseudo";
  RemoveTree(pseudo);
  MakeLanguageFolder(L"Pseudo", "Pseudo welcome");
  DWORD count = 3;
  ASSERT_TRUE(WriteRegistryValue(HKEY_LOCAL_MACHINE, key, L"LanguageNumber", REG_DWORD, &count,
                                 sizeof(count)));
  ASSERT_TRUE(WriteRegistryText(HKEY_LOCAL_MACHINE, key, L"Item1", L"English"));
  ASSERT_TRUE(WriteRegistryText(HKEY_LOCAL_MACHINE, key, L"Item2", L"Pseudo"));
  ASSERT_TRUE(WriteRegistryText(HKEY_LOCAL_MACHINE, key, L"Item3", L"Missing"));
  const CString english_welcome = Html(L"WelcomeMsg");
  ASSERT_FALSE(english_welcome.IsEmpty());
  auto apply = [this](const wchar_t* row) {
    ModalDriver driver([row](CHtmlPageDlg& window) {
      ClickCommand(window, row);
      ClickCommand(window, L"btn_apply");
    });
    EXPECT_EQ(Click(L"btn_hslanguage"), 0);
  };
  apply(L"rbLang1");
  EXPECT_EQ(controller_->GetLanguage(), L"Pseudo");
  EXPECT_EQ(ReadRegistryText(HKEY_LOCAL_MACHINE, key, L"CurrentLanguage"), L"Pseudo");
  EXPECT_EQ(Html(L"WelcomeMsg"), L"Pseudo welcome");

  apply(L"rbLang2");
  EXPECT_EQ(ReadRegistryText(HKEY_LOCAL_MACHINE, key, L"CurrentLanguage"), L"Missing");
  EXPECT_EQ(controller_->GetLanguage(), L"English");
  EXPECT_EQ(Html(L"WelcomeMsg"), english_welcome);

  EXPECT_TRUE(GetLanguageSettings()->SetLanguage(L"English"));
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, key.c_str());
  RemoveTree(pseudo);
}

}  // namespace
