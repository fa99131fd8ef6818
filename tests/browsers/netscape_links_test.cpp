// The Netscape, Mozilla and Firefox cleaners that overwrite: a trace file
// with another name keeps that name's bytes; a trace name that is a link
// leaves what it points to as it was and reads Erased only once it is gone,
// and a file of a fixed name that is a link stays, reads Failed and is
// named in the log.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cleaners/browsers/netscape_cache_plugin.h"
#include "cleaners/browsers/netscape_cookies_plugin.h"
#include "cleaners/browsers/netscape_forms_plugin.h"
#include "cleaners/browsers/netscape_history_plugin.h"
#include "framework/scoped_handle.h"
#include "htmlview/html_document.h"
#include "htmlview/html_element.h"
#include "services/log.h"
#include "services/tree_erase_hook.h"
#include "tests/browsers/netscape_test_profiles.h"
#include "tests/support/outside_tree.h"
#include "tests/support/pending_renames.h"
#include "tests/support/plugin_test_owner.h"
#include "tests/support/table_text.h"
#include "tests/support/unix_link.h"

namespace {

struct Cleaner {
  const wchar_t* id;
  std::function<std::unique_ptr<CPlugin>(CPluginOwner*)> make;
  const char* bytes;
  bool renamed_away;  // the erase leaves a new file under the trace's name
  bool fixed_name;    // the trace is a file of a fixed name, not a folder's
  // The trace's report row is before + its state + after.
  const wchar_t* before;
  const wchar_t* after;
};

struct EraseOutcome {
  int result;
  std::vector<std::wstring> report;
};

template <typename Plugin>
std::function<std::unique_ptr<CPlugin>(CPluginOwner*)> Make() {
  return [](CPluginOwner* owner) { return std::make_unique<Plugin>(owner); };
}

class NetscapeLinksTest : public testing::Test {
 protected:
  NetscapeLinksTest() {
    profile_ = profiles_.Mozilla(L"default", L"m.slt");
    EXPECT_TRUE(MakeFolders(profile_ + L"Cache"));
    EXPECT_TRUE(
        WriteFileBytes(profile_ + L"prefs.js", "user_pref(\"signon.SignonFileName\", \"1.s\");\n"));
  }
  ~NetscapeLinksTest() override {
    for (const Cleaner& cleaner : cleaners_) {
      RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kPluginsKey, cleaner.id);
    }
  }

  // The trace each cleaner erases, by its name in the profile.
  std::wstring Trace(const Cleaner& cleaner) const {
    const std::wstring id = cleaner.id;
    if (id == L"NetscapeHistory") return profile_ + L"history.dat";
    if (id == L"NetscapeCookies") return profile_ + L"cookies.txt";
    if (id == L"NetscapeFileCache") return profile_ + L"Cache\\page";
    return profile_ + L"1.s";
  }
  EraseOutcome Erase(const Cleaner& cleaner, bool overwrite) {
    owner_.options[L"Owerwrite"] = overwrite ? L"1" : L"";
    std::unique_ptr<CPlugin> plugin = cleaner.make(&owner_);
    EXPECT_EQ(owner_.Run(*plugin, cancel_.Get(), false).result, kResultDone);
    const int result = owner_.Run(*plugin, cancel_.Get(), true).result;
    document_->Load(L"<html><body><div id=DetailsArea></div></body></html>");
    EXPECT_EQ(plugin->RenderReport(document_->getElementById(L"DetailsArea")), kViewWritten);
    const std::wstring table = std::wstring(cleaner.id) + L"Report";
    return {result, TableRowTexts(*document_, table.c_str())};
  }
  // The erase's result and the trace's row in its report read `erased`.
  static void ExpectReads(const Cleaner& cleaner, const EraseOutcome& outcome, bool erased) {
    EXPECT_EQ(outcome.result, erased ? kResultDone : kResultErrors);
    const std::wstring row =
        cleaner.before + std::wstring(erased ? L"Erased" : L"Failed") + cleaner.after;
    EXPECT_NE(std::ranges::find(outcome.report, row), outcome.report.end()) << row;
  }

  const Cleaner cleaners_[4] = {
      {L"NetscapeHistory", Make<CNetscapeHistoryPlugin>(), "http://a.example/", false, true,
       L"a.example|1|", L""},
      {L"NetscapeCookies", Make<CNetscapeCookiesPlugin>(),
       "drop.example\tFALSE\t/\tFALSE\t0\td\t1\n", true, true, L"drop.example|No|No|1|", L""},
      {L"NetscapeFileCache", Make<CNetscapeFileCachePlugin>(), "cached page", false, false, L"",
       L"|1|11 B"},
      {L"NetscapeFormsManager", Make<CNetscapeFormsManagerPlugin>(), "http://site.example\n", false,
       true, L"site.example|1|", L""},
  };
  NetscapeTestProfiles profiles_;
  std::wstring profile_;
  PendingDeletes pending_{profiles_.appData()};
  PluginTestOwner owner_;
  ScopedHandle cancel_{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  RefPtr<IHTMLDocument> document_ = IHTMLDocument::Create();
};

TEST_F(NetscapeLinksTest, ATraceWithAnotherNameKeepsThatNamesBytes) {
  for (const Cleaner& cleaner : cleaners_) {
    for (bool overwrite : {true, false}) {
      SCOPED_TRACE(testing::Message() << cleaner.id << overwrite);
      const std::wstring trace = Trace(cleaner);
      const std::wstring other = profiles_.outside().Child(L"other");
      ASSERT_TRUE(WriteFileBytes(trace, cleaner.bytes));
      ASSERT_TRUE(CreateHardLinkW(other.c_str(), trace.c_str(), nullptr));
      const EraseOutcome outcome = Erase(cleaner, overwrite);
      EXPECT_EQ(ReadFileBytes(other), cleaner.bytes);
      ExpectReads(cleaner, outcome, true);
      if (!cleaner.renamed_away) {
        EXPECT_FALSE(NameExists(trace));
      }
      DeleteFileW(other.c_str());
      DeleteFileW(trace.c_str());
    }
  }
  EXPECT_TRUE(pending_.Paths().empty());
}

// The log the erases write, in the current folder.
std::string LogText() { return ReadFileBytes(kLogFileName); }

// A line of the log holds the phrase and the path; the path is compared
// without regard to case.
bool LogsLine(std::string log, std::string_view phrase, const std::wstring& link) {
  std::string path(link.begin(), link.end());
  for (std::string* text : {&log, &path}) {
    std::ranges::transform(*text, text->begin(), [](unsigned char c) { return std::tolower(c); });
  }
  for (size_t start = 0; start < log.size();) {
    size_t end = std::min(log.find('\n', start), log.size());
    const std::string_view line(log.data() + start, end - start);
    if (line.find(phrase) != line.npos && line.find(path) != line.npos) return true;
    start = end + 1;
  }
  return false;
}

TEST_F(NetscapeLinksTest, ATraceThatIsALinkLeavesWhatItPointsTo) {
  OutsideTree outside;
  for (const Cleaner& cleaner : cleaners_) {
    for (bool overwrite : {true, false}) {
      SCOPED_TRACE(testing::Message() << cleaner.id << overwrite);
      ASSERT_TRUE(WriteFileBytes(outside.file(), cleaner.bytes));
      const std::string bytes = ReadFileBytes(outside.file());
      {
        UnixLink link(Trace(cleaner), outside.file());
        ASSERT_TRUE(link.made());
        const size_t logged = LogText().size();
        const EraseOutcome outcome = Erase(cleaner, overwrite);
        EXPECT_EQ(ReadFileBytes(outside.file()), bytes);
        // A link the erase could not remove as itself still reads through.
        const bool link_left = ReadFileBytes(Trace(cleaner)) == bytes;
        if (cleaner.fixed_name) {
          // Still the link: it reads what its target holds now.
          ASSERT_TRUE(WriteFileBytes(outside.file(), "changed"));
          EXPECT_EQ(ReadFileBytes(Trace(cleaner)), "changed");
          const std::string log = LogText().substr(logged);
          EXPECT_TRUE(LogsLine(log, "left as it is:", Trace(cleaner))) << log;
        }
        ExpectReads(cleaner, outcome, !cleaner.fixed_name && !link_left);
      }
      DeleteFileW(Trace(cleaner).c_str());
    }
  }
  EXPECT_TRUE(pending_.Paths().empty());
}

// Profiles and caches the user moved elsewhere and left as folder links are
// followed: their traces go, and the folders they point to stay, a folder
// link inside a cache with what it points to.
TEST_F(NetscapeLinksTest, ProfilesAndCachesTheUserMovedAreFollowed) {
  OutsideTree outside;
  const TempFolder& moved = profiles_.outside();
  const std::wstring cache_files[] = {moved.Child(L"cache\\page"), moved.Child(L"trash\\page"),
                                      moved.Child(L"profile\\Cache\\page")};
  for (const std::wstring& file : cache_files) {
    ASSERT_TRUE(MakeFolders(file.substr(0, file.rfind(L'\\'))));
    ASSERT_TRUE(WriteFileBytes(file, cleaners_[2].bytes));
  }
  ASSERT_TRUE(MakeFolders(moved.Child(L"firefox")));
  ASSERT_TRUE(WriteFileBytes(moved.Child(L"firefox\\history.dat"), cleaners_[0].bytes));
  ASSERT_TRUE(WriteFileBytes(moved.Child(L"profile\\cookies.txt"), cleaners_[1].bytes));
  const std::wstring moved_cache = profiles_.Mozilla(L"default", L"l.slt");
  const std::wstring firefox_profiles = profiles_.appData() + L"\\Mozilla\\Firefox\\Profiles";
  ASSERT_TRUE(MakeFolders(firefox_profiles));
  UnixFolderLink cache(moved_cache + L"Cache", moved.Child(L"cache"));
  UnixFolderLink trash(moved_cache + L"Cache.Trash", moved.Child(L"trash"));
  UnixFolderLink profile(profiles_.appData() + L"\\Mozilla\\Profiles\\default\\p.slt",
                         moved.Child(L"profile"));
  UnixFolderLink firefox(firefox_profiles + L"\\f.moved", moved.Child(L"firefox"));
  UnixFolderLink inside(moved.Child(L"cache\\sub"), outside.full());
  ASSERT_TRUE(cache.made() && trash.made() && profile.made() && firefox.made() && inside.made());

  const EraseOutcome erased_cache = Erase(cleaners_[2], true);
  EXPECT_EQ(erased_cache.result, kResultDone);
  EXPECT_NE(std::ranges::find(erased_cache.report, L"Erased|3|33 B"), erased_cache.report.end());
  for (const Cleaner& cleaner : {cleaners_[0], cleaners_[1]}) {
    SCOPED_TRACE(testing::Message() << cleaner.id);
    ExpectReads(cleaner, Erase(cleaner, true), true);
  }
  for (const std::wstring& file : cache_files) EXPECT_FALSE(NameExists(file)) << file;
  EXPECT_FALSE(NameExists(moved.Child(L"firefox\\history.dat")));
  EXPECT_EQ(ReadFileBytes(moved.Child(L"profile\\cookies.txt")).find("drop.example"),
            std::string::npos);
  for (const wchar_t* folder : {L"cache\\sub", L"trash", L"profile\\Cache", L"firefox"}) {
    EXPECT_TRUE(NameExists(moved.Child(folder))) << folder;
  }
  EXPECT_TRUE(outside.Intact());
  EXPECT_TRUE(pending_.Paths().empty());
}

// A profile the user left as a link to a drive root: a cache folder there may
// be anyone's link, and none is followed. What it points to stays, and the
// log says why.
TEST_F(NetscapeLinksTest, NoCacheLinkBelowAProfileAtADriveRootIsFollowed) {
  OutsideTree outside;
  const std::wstring root_profile = profiles_.appData() + L"\\Mozilla\\Profiles\\default\\r.slt";
  ASSERT_FALSE(NameExists(L"C:\\Cache"));
  ASSERT_FALSE(NameExists(L"C:\\Cache.Trash"));
  ASSERT_TRUE(WriteFileBytes(Trace(cleaners_[2]), cleaners_[2].bytes));
  {
    UnixFolderLink root(root_profile, L"C:\\");
    UnixFolderLink planted(L"C:\\Cache", outside.full());
    ASSERT_TRUE(root.made() && planted.made());
    const size_t logged = LogText().size();
    const EraseOutcome outcome = Erase(cleaners_[2], true);
    EXPECT_EQ(outcome.result, kResultDone);
    // Only the real profile's cache file was found, and it went.
    EXPECT_NE(std::ranges::find(outcome.report, L"Erased|1|11 B"), outcome.report.end());
    EXPECT_FALSE(NameExists(Trace(cleaners_[2])));
    const std::string log = LogText().substr(logged);
    EXPECT_TRUE(
        LogsLine(log, "alone: no link below a profile at a drive root", root_profile + L"\\Cache"))
        << log;
    EXPECT_TRUE(NameExists(L"C:\\Cache"));
  }
  EXPECT_TRUE(outside.Intact());
  EXPECT_FALSE(NameExists(L"C:\\Cache"));
}

// Another user swaps the cache folder for a link just after the erase listed
// it: nothing the link leads to is written or deleted, and the cache fails.
TEST_F(NetscapeLinksTest, ACacheFolderSwappedForALinkAfterItsListingLeadsNowhere) {
  OutsideTree outside;
  const std::wstring cache = profile_ + L"Cache";
  // The name the folder the link leads to holds too.
  ASSERT_TRUE(WriteFileBytes(cache + L"\\kept.txt", cleaners_[2].bytes));
  std::unique_ptr<UnixFolderLink> link;
  SetTreeEraseHook([&](TreeErasePoint point, const CString& folder) {
    if (link || point != TreeErasePoint::kListed || folder != (cache + L"\\").c_str()) return;
    EXPECT_TRUE(MoveFileW(cache.c_str(), (cache + L".moved").c_str()));
    link = std::make_unique<UnixFolderLink>(cache, outside.full());
  });
  const EraseOutcome outcome = Erase(cleaners_[2], true);
  SetTreeEraseHook({});
  ASSERT_TRUE(link && link->made());
  ExpectReads(cleaners_[2], outcome, false);
  EXPECT_TRUE(outside.Intact());
  EXPECT_TRUE(NameExists(cache + L".moved\\kept.txt"));
  link.reset();
  DeleteFileW((cache + L".moved\\kept.txt").c_str());
  RemoveDirectoryW((cache + L".moved").c_str());
}

// The user's folder of Mozilla profiles is a link to a drive root: every
// folder there may be anyone's, and a cache link planted in one of them is
// never followed.
TEST_F(NetscapeLinksTest, NoCacheLinkIsFollowedInAProfileFoundAtADriveRoot) {
  OutsideTree outside;
  const std::wstring user = profiles_.appData() + L"\\Mozilla\\Profiles\\rootuser";
  const std::wstring planted = L"C:\\qe-anyones-" + std::to_wstring(GetCurrentProcessId());
  ASSERT_TRUE(CreateDirectoryW(planted.c_str(), nullptr));
  {
    UnixFolderLink root(user, L"C:\\");
    UnixFolderLink cache(planted + L"\\Cache", outside.full());
    ASSERT_TRUE(root.made() && cache.made());
    const size_t logged = LogText().size();
    const EraseOutcome outcome = Erase(cleaners_[2], true);
    EXPECT_EQ(outcome.result, kResultDone);
    const std::string log = LogText().substr(logged);
    EXPECT_TRUE(
        LogsLine(log, "alone: no link below a profile at a drive root",
                 user + L"\\qe-anyones-" + std::to_wstring(GetCurrentProcessId()) + L"\\Cache"))
        << log;
  }
  EXPECT_TRUE(outside.Intact());
  RemoveDirectoryW(planted.c_str());
}

}  // namespace
