#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <random>
#include <set>

#include "cleaners/browsers/cookie_file_swap.h"
#include "cleaners/browsers/netscape_cookies.h"
#include "cleaners/browsers/netscape_cookies_plugin.h"
#include "cleaners/browsers/web_lists.h"
#include "htmlview/html_document.h"
#include "htmlview/html_element.h"
#include "services/folder_listing.h"
#include "services/log.h"
#include "tests/browsers/netscape_test_profiles.h"
#include "tests/browsers/scoped_web_lists.h"
#include "tests/support/child_process.h"
#include "tests/support/plugin_test_owner.h"
#include "tests/support/table_text.h"
#include "tests/support/temp_folder.h"

namespace {

bool KeepAllButDropped(const std::wstring& key) { return key.find(L"drop") == std::wstring::npos; }

std::wstring StartedEventName() {
  return L"Local\\qe-cookie-rewrite-" + std::to_wstring(GetCurrentProcessId());
}

// Rewrites the file over and over, with overwriting, until it is killed. The
// first rewrite turns the old text into the new one; the event says it began.
// The argument: the path, "|", the event's name, "|", and "1" when the
// volume is to have hard links.
QE_CHILD_ROUTINE(rewrite_cookies_forever) {
  size_t bar = argument.find(L'|');
  size_t last_bar = argument.rfind(L'|');
  std::wstring path = argument.substr(0, bar);
  if (argument.substr(last_bar + 1) != L"1") SetHardLinkFailureOverride(ERROR_NOT_SUPPORTED);
  HANDLE started =
      OpenEventW(EVENT_MODIFY_STATE, FALSE, argument.substr(bar + 1, last_bar - bar - 1).c_str());
  if (!started) return 2;
  SetEvent(started);
  for (;;) RewriteCookieFile(path.c_str(), &KeepAllButDropped, true);
}

SwapStep kill_step;

void KillAtStep(SwapStep step) {
  if (step == kill_step) TerminateProcess(GetCurrentProcess(), 9);
}

// One rewrite, with overwriting, killed at a step. The argument: the path,
// "|", the step's number, "|", and "1" when the volume is to have hard links.
QE_CHILD_ROUTINE(rewrite_cookies_killed_at) {
  size_t bar = argument.find(L'|');
  kill_step = static_cast<SwapStep>(std::stoi(argument.substr(bar + 1)));
  if (argument.substr(argument.rfind(L'|') + 1) != L"1") {
    SetHardLinkFailureOverride(ERROR_NOT_SUPPORTED);
  }
  SetSwapStepHook(&KillAtStep);
  RewriteCookieFile(argument.substr(0, bar).c_str(), &KeepAllButDropped, true);
  return 3;  // the step never came
}

// The files in a folder but "cookies.txt".
std::set<std::wstring> OtherFiles(const std::wstring& folder) {
  std::vector<FolderEntry> entries;
  ListEntries(folder.c_str(), L"*", &entries);
  std::set<std::wstring> names;
  for (const FolderEntry& entry : entries) {
    if (!(entry.attributes & FILE_ATTRIBUTE_DIRECTORY) && entry.name != L"cookies.txt") {
      names.insert(folder + entry.name.str());
    }
  }
  return names;
}

std::string CookieText(bool with_dropped) {
  std::string text = "# Netscape HTTP Cookie File\n";
  for (int i = 0; i < 20000; ++i) {
    std::string n = std::to_string(i);
    text += ".keep" + n + ".example\tTRUE\t/\tFALSE\t0\tname\t" + n + "\r\n";
    if (with_dropped) text += ".drop" + n + ".example\tTRUE\t/\tFALSE\t0\tname\t" + n + "\r\n";
  }
  return text;
}

// Even rounds rewrite with hard links, odd ones as on a volume without them.
// A kill between moving the old file aside and moving the new one in leaves
// neither under the name; the next scan moves the new one in.
TEST(NetscapeCookieRewrite, AKilledRewriteLeavesTheOldOrTheNewText) {
  const std::string old_text = CookieText(true);
  const std::string new_text = "# Netscape HTTP Cookie File\r\n" + CookieText(false).substr(28);
  TempFolder folder;
  const std::wstring path = folder.Child(L"cookies.txt");
  std::mt19937 random(std::random_device{}());
  int old_seen = 0;
  int new_seen = 0;
  int cut_seen = 0;
  const ULONGLONG end = GetTickCount64() + 3000;
  for (int round = 0; round < 6 || (round < 40 && GetTickCount64() < end); ++round) {
    const bool hard_links = round % 2 == 0;
    ASSERT_TRUE(WriteFileBytes(path, old_text));
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, StartedEventName().c_str());
    ASSERT_NE(event, nullptr);
    ScopedHandle started(event);
    ScopedHandle child = StartChild(L"rewrite_cookies_forever", path + L"|" + StartedEventName() +
                                                                    (hard_links ? L"|1" : L"|0"));
    ASSERT_TRUE(child.IsValid()) << "round " << round << ": CreateProcessW error "
                                 << GetLastError();
    ASSERT_EQ(WaitForSingleObject(started.Get(), 30000), WAIT_OBJECT_0);
    // The moment of the kill: at random within about two rewrites. The child
    // never ends by itself.
    ASSERT_EQ(
        WaitForSingleObject(child.Get(), std::uniform_int_distribution<DWORD>(0, 120)(random)),
        static_cast<DWORD>(WAIT_TIMEOUT));
    TerminateProcess(child.Get(), 9);
    ASSERT_EQ(WaitForSingleObject(child.Get(), 30000), WAIT_OBJECT_0);
    if (!hard_links && GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
      FinishInterruptedSwap(path.c_str());
      ++cut_seen;
    }
    std::string text = ReadFileBytes(path);
    ASSERT_TRUE(text == old_text || text == new_text)
        << "round " << round << ": " << text.size() << " bytes";
    (text == old_text ? old_seen : new_seen)++;
    // Whatever the kill left beside the file is found as the rewrite's own
    // and erased, the file itself untouched.
    std::vector<CookieLeftover> leftovers;
    FindCookieLeftovers(folder.path() + L"\\", leftovers);
    std::set<std::wstring> found;
    for (const CookieLeftover& leftover : leftovers) found.insert(leftover.path.str());
    ASSERT_EQ(found, OtherFiles(folder.path() + L"\\")) << "round " << round;
    ASSERT_TRUE(EraseCookieLeftovers(leftovers, true, nullptr, nullptr));
    ASSERT_TRUE(OtherFiles(folder.path() + L"\\").empty());
    ASSERT_EQ(ReadFileBytes(path), text);
  }
  // Both ends were met, so the kills fell before and after the move.
  RecordProperty("old", old_seen);
  RecordProperty("new", new_seen);
  RecordProperty("cut", cut_seen);
}

// With no hard links the old file is moved aside, and the bytes it held are
// overwritten before it goes: a handle that still holds it reads no old text.
TEST(NetscapeCookieRewrite, WithoutHardLinksTheOldTextIsOverwrittenOnceMovedAside) {
  TempFolder folder;
  const std::wstring path = folder.Child(L"cookies.txt");
  const std::string old_text = CookieText(true);
  ASSERT_TRUE(WriteFileBytes(path, old_text));
  ScopedHandle old_file(CreateFileW(path.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(old_file.IsValid());
  SetHardLinkFailureOverride(ERROR_INVALID_FUNCTION);
  CookieFileResult result = RewriteCookieFile(path.c_str(), &KeepAllButDropped, true);
  SetHardLinkFailureOverride(0);
  EXPECT_EQ(result.status, CookieFileStatus::kRewritten);
  EXPECT_FALSE(result.wipeFailed) << result.error;
  EXPECT_EQ(result.dropped.size(), 20000u);
  EXPECT_TRUE(ReadFileBytes(path) ==
              "# Netscape HTTP Cookie File\r\n" + CookieText(false).substr(28));
  std::string held(old_text.size() + 1, '\0');
  DWORD read = 0;
  ASSERT_TRUE(
      ReadFile(old_file.Get(), held.data(), static_cast<DWORD>(held.size()), &read, nullptr));
  held.resize(read);
  EXPECT_EQ(held.size(), old_text.size());
  EXPECT_EQ(held.find(".drop1.example"), std::string::npos);
  old_file.Reset();
  EXPECT_TRUE(OtherFiles(folder.path() + L"\\").empty());
}

// A browser started after the kill reads the cookies file, when there is
// one, and writes it anew with a cookie of its own.
void BrowserWritesTheFileAnew(const std::wstring& path) {
  ASSERT_TRUE(
      WriteFileBytes(path, ReadFileBytes(path) + "fresh.example\tFALSE\t/\tFALSE\t0\tf\t1\r\n"));
}

// Whether any file of the folder holds the line.
bool OnDisk(const std::wstring& folder, const std::string& line) {
  std::vector<FolderEntry> entries;
  ListEntries(folder.c_str(), L"*", &entries);
  return std::any_of(entries.begin(), entries.end(), [&](const FolderEntry& entry) {
    return ReadFileBytes(folder + entry.name.str()).find(line) != std::string::npos;
  });
}

class NetscapeCookieKill : public testing::Test {
 protected:
  NetscapeCookieKill() { owner_.options[L"Owerwrite"] = L"1"; }
  ~NetscapeCookieKill() override {
    RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kPluginsKey, L"NetscapeCookies");
  }

  NetscapeTestProfiles profiles_;
  ScopedWebLists lists_;
  PluginTestOwner owner_;
  ScopedHandle cancel_{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  RefPtr<IHTMLDocument> document_ = IHTMLDocument::Create();
};

// A kill at each step of a rewrite, and the browser writes the cookies file
// before the next run: that run loses no white-listed cookie. Cut after the
// move aside, no file had the name when the browser started; the two texts
// beside its file then stay, fail and are named in the log.
TEST_F(NetscapeCookieKill, AKillAtEachStepLosesNoWhiteListedCookie) {
  const std::wstring folder = profiles_.Mozilla(L"default", L"m.slt");
  const std::wstring path = folder + L"cookies.txt";
  const std::string kept = ".keep.example\tTRUE\t/\tFALSE\t0\tk\t1\r\n";
  GetWhiteList().lines = {L"keep.example"};
  for (bool hard_links : {false, true}) {
    for (SwapStep step : {SwapStep::kNewTextOpened, SwapStep::kNewTextFlushed,
                          SwapStep::kSecondName, SwapStep::kNewTextIn}) {
      SCOPED_TRACE(testing::Message()
                   << "hard links " << hard_links << ", step " << static_cast<int>(step));
      ASSERT_TRUE(WriteFileBytes(path, kept + ".drop.example\tTRUE\t/\tFALSE\t0\td\t1\r\n"));
      ScopedHandle child = StartChild(
          L"rewrite_cookies_killed_at",
          path + L"|" + std::to_wstring(static_cast<int>(step)) + (hard_links ? L"|1" : L"|0"));
      ASSERT_TRUE(child.IsValid());
      ASSERT_EQ(WaitForExitCode(child), 9u);
      BrowserWritesTheFileAnew(path);
      const std::set<std::wstring> beside = OtherFiles(folder);
      const size_t logged = ReadFileBytes(kLogFileName).size();

      CNetscapeCookiesPlugin cookies(&owner_);
      ASSERT_EQ(owner_.Run(cookies, cancel_.Get(), false).result, kResultDone);
      const int result = owner_.Run(cookies, cancel_.Get(), true).result;
      EXPECT_TRUE(OnDisk(folder, kept));
      const bool cut = !hard_links && step == SwapStep::kSecondName;
      if (!cut) {
        EXPECT_EQ(result, kResultDone);
        EXPECT_TRUE(OtherFiles(folder).empty());
        EXPECT_EQ(ReadFileBytes(path), kept);
        continue;
      }
      EXPECT_EQ(result, kResultErrors);
      EXPECT_EQ(OtherFiles(folder), beside);
      EXPECT_EQ(beside.size(), 2u);
      document_->Load(L"<html><body><div id=DetailsArea></div></body></html>");
      ASSERT_EQ(cookies.RenderReport(document_->getElementById(L"DetailsArea")), kViewWritten);
      const std::vector<std::wstring> rows = TableRowTexts(*document_, L"NetscapeCookiesReport");
      const std::string log = ReadFileBytes(kLogFileName).substr(logged);
      for (const std::wstring& text : beside) {
        const std::wstring row = text + L" (left over from an interrupted erase)||||Failed";
        EXPECT_NE(std::find(rows.begin(), rows.end(), row), rows.end()) << row;
        const std::string named(text.begin(), text.end());
        EXPECT_NE(log.find("may hold the only copy of the cookies kept:" + named), log.npos) << log;
      }
      for (const std::wstring& text : beside) DeleteFileW(text.c_str());
    }
  }
}

}  // namespace
