/*
 * Runs the history, cookie, cache and form cleaners against temporary Mozilla, Firefox and
 * Netscape 4 profiles. Most tests write profile files, run a scan, check the rendered details,
 * then run the erase on the same cleaner object and check the disk, the statistics and the
 * rendered report. The order matters: what a test changes between the two runs, such as a held
 * file, a new white-list line or a set cancel event, shows what the erase looks at afresh. The
 * fixtures share one plugin owner, one cancel event and one HTML document, which is reloaded for
 * each rendering. Files that cannot go at once are checked through the list of deletes pending for
 * the next restart.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <set>

#include "cleaners/browsers/cookie_file_swap.h"
#include "cleaners/browsers/netscape_cache.h"
#include "cleaners/browsers/netscape_cache_plugin.h"
#include "cleaners/browsers/netscape_cookies.h"
#include "cleaners/browsers/netscape_cookies_plugin.h"
#include "cleaners/browsers/netscape_forms_plugin.h"
#include "cleaners/browsers/netscape_history_plugin.h"
#include "cleaners/browsers/web_lists.h"
#include "engine/progress_reporter.h"
#include "engine/stats_sink.h"
#include "framework/scoped_handle.h"
#include "htmlview/html_document.h"
#include "htmlview/html_element.h"
#include "services/folder_listing.h"
#include "services/log.h"
#include "tests/browsers/netscape_test_profiles.h"
#include "tests/browsers/scoped_web_lists.h"
#include "tests/support/pending_renames.h"
#include "tests/support/plugin_test_owner.h"
#include "tests/support/table_text.h"
#include "tests/support/unix_link.h"

namespace {

// A cleaner with its statistics in view.
template <typename Cleaner>
class Tested : public Cleaner {
 public:
  using Cleaner::Cleaner;
  // The base class is a template parameter, so stats is looked up in it only when written with
  // this->.
  const PluginStatistics& Stats() const { return this->stats; }
};

// Reads the whole log. A test that cares about its own lines notes the size before the erase and
// later looks only at the text from that offset on.
std::string LogText() { return ReadFileBytes(kLogFileName); }

// The lines of the log that tell a failure. Other test programs running
// beside this one write to the same log.
std::string FailureLines(const std::string& log) {
  // Cuts the log into lines and gathers those that hold "code:" or "Error", so that an EXPECT_EQ
  // with an empty string prints the offending lines when it fails. The match is case-sensitive.
  std::string failures;
  size_t start = 0;
  while (start < log.size()) {
    size_t end = log.find('\n', start);
    // One past the line break, so that the line keeps its break and the next search starts behind
    // it. A last line without a break runs to the end of the log, which also ends the loop.
    end = end == std::string::npos ? log.size() : end + 1;
    std::string line = log.substr(start, end - start);
    if (line.find("code:") != std::string::npos || line.find("Error") != std::string::npos) {
      failures += line;
    }
    start = end;
  }
  return failures;
}

// True for folders as well as files. A path whose attributes cannot be read for whatever reason
// counts as absent.
bool Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The names in a folder but "." and "..".
std::set<std::wstring> Names(const std::wstring& folder) {
  std::vector<FolderEntry> entries;
  ListEntries(folder.c_str(), L"*", &entries);
  // A set makes the comparison independent of the listing order. It compares case exactly, so
  // "History.dat" and "history.dat" stay two names.
  std::set<std::wstring> names;
  for (const FolderEntry& entry : entries) {
    if (entry.name != L"." && entry.name != L"..") names.insert(entry.name.str());
  }
  return names;
}

// A handle that lets others read and write, but not rename or delete.
ScopedHandle Hold(const std::wstring& path) {
  // Leaving out FILE_SHARE_DELETE is what blocks the rename and the delete while the file can
  // still be opened and read. OPEN_EXISTING makes a missing file give an invalid handle, hence the
  // IsValid check after each use.
  return ScopedHandle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, 0, nullptr));
}

// The cookie rewrite finds no hard links, as on FAT32, exFAT or many shares.
class NoHardLinks {
 public:
  // With on false the volume's real behaviour stays in place, which lets a table of cases
  // construct the object in every pass and choose by a flag.
  explicit NoHardLinks(bool on = true) {
    if (on) SetHardLinkFailureOverride(ERROR_INVALID_FUNCTION);
  }
  // Clears the override even when none was set. It is one setting for the whole process, so it
  // must not outlive the test that needs it.
  ~NoHardLinks() { SetHardLinkFailureOverride(0); }
  NoHardLinks(const NoHardLinks&) = delete;
  NoHardLinks& operator=(const NoHardLinks&) = delete;
};

// Holds what every cleaner test needs: the profiles, the pending deletes, the owner with its
// options, a cancel event and a document to render into. Cleaners are made in the tests
// themselves, after the files are written, and take owner_ by pointer, so they are destroyed
// before the fixture.
class NetscapeCleanersTest : public testing::Test {
 protected:
  // Overwriting is on unless a test says otherwise. The option is looked up by this exact
  // spelling, so tests that change it must write it the same way.
  NetscapeCleanersTest() { owner_.options[L"Owerwrite"] = L"1"; }
  ~NetscapeCleanersTest() override {
    // Removes the values stored under the plugins' ids in the registry, so that one test's
    // leavings do not reach the next. The result is ignored because a test uses only some of the
    // cleaners and the other values may not exist.
    for (const wchar_t* id :
         {L"NetscapeHistory", L"NetscapeCookies", L"NetscapeFileCache", L"NetscapeFormsManager"}) {
      RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kPluginsKey, id);
    }
  }

  // One entry for both phases: erase false scans, erase true erases. Both see the same cancel
  // event, so a test that sets it stops every later run too.
  PluginTestOwner::Notice Run(CPlugin& cleaner, bool erase) {
    return owner_.Run(cleaner, cancel_.Get(), erase);
  }
  // Loads a fresh page each time, so a table from an earlier rendering cannot be mistaken for the
  // new one. Elements a test fetched before this call belong to the old page and must be looked up
  // again.
  ElementRef Area() {
    document_->Load(L"<html><body><div id=DetailsArea></div></body></html>");
    return document_->getElementById(L"DetailsArea");
  }
  // Gives one string for each table row with the cells joined by bars, so a host and its count
  // read "a.example|3" and an empty last cell leaves a bar at the end.
  std::vector<std::wstring> Rows(const wchar_t* table_id) {
    return TableRowTexts(*document_, table_id);
  }
  // Renders what the last scan found. Call it after a scan; Report is its counterpart after an
  // erase.
  std::vector<std::wstring> Details(CPlugin& cleaner, const wchar_t* table_id) {
    EXPECT_EQ(cleaner.RenderDetails(Area()), kViewWritten);
    return Rows(table_id);
  }
  std::vector<std::wstring> Report(CPlugin& cleaner, const wchar_t* table_id) {
    EXPECT_EQ(cleaner.RenderReport(Area()), kViewWritten);
    return Rows(table_id);
  }
  // Takes the texts out as it returns them, so a second call gives only what was reported since
  // the first.
  std::vector<std::wstring> ProgressTexts() {
    std::vector<std::wstring> texts;
    for (const auto& progress : owner_.progress) texts.push_back(progress.text);
    owner_.progress.clear();
    return texts;
  }

  NetscapeTestProfiles profiles_;
  // Built from a path that profiles_ provides, so profiles_ has to stay declared above it.
  PendingDeletes pending_{profiles_.outside().path()};
  PluginTestOwner owner_;
  // A manual-reset event that starts unset. Once set it stays set, so a single SetEvent cancels
  // all the runs that follow in the test.
  ScopedHandle cancel_{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  RefPtr<IHTMLDocument> document_ = IHTMLDocument::Create();
};

TEST_F(NetscapeCleanersTest, HistoryCountsHostsAndErasesTheFiles) {
  std::wstring mozilla = profiles_.Mozilla(L"default", L"m.slt");
  std::wstring firefox = profiles_.Firefox(L"f.default");
  profiles_.Firefox(L"empty.default");
  std::wstring netscape = profiles_.Netscape4();
  const std::string m =
      "http://a.example/1 https://a.example/2 ftp://b.example/x http://x<b>.example/";
  const std::string f = "<(80=http://www.a.example:8080/)>";
  const std::string n = "\r\nhttp://a.example/\r\n";
  ASSERT_TRUE(WriteFileBytes(mozilla + L"history.dat", m));
  ASSERT_TRUE(WriteFileBytes(firefox + L"history.dat", f));
  ASSERT_TRUE(WriteFileBytes(netscape + L"History.dat", n));
  Tested<CNetscapeHistoryPlugin> history(&owner_);

  ASSERT_EQ(Run(history, false).result, kResultDone);
  EXPECT_EQ(ProgressTexts(), (std::vector<std::wstring>{L"Scanning", L"Scanning.", L"Scanning..",
                                                        L"Scanning...", L"Scanning...."}));
  std::vector<std::wstring> rows = Details(history, L"NetscapeHistoryRows");
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0], L"a.example|3");
  // The three hosts seen once tie on count, so only the set of the middle rows is checked. The
  // first row has the highest count and the last one is the total; the size check above keeps
  // these iterators in range.
  EXPECT_EQ(std::set<std::wstring>(rows.begin() + 1, rows.end() - 1),
            (std::set<std::wstring>{L"b.example|1", L"x<b>.example|1", L"www.a.example:8080|1"}));
  EXPECT_EQ(rows[4], L"Web sites: 4|");

  ASSERT_EQ(Run(history, true).result, kResultDone);
  for (const std::wstring& path :
       {mozilla + L"history.dat", firefox + L"history.dat", netscape + L"History.dat"}) {
    EXPECT_FALSE(Exists(path)) << path;
  }
  // The number counts addresses, not files: 3 for a.example and 1 for each of the other three
  // hosts make 6. The size is that of the three files together.
  EXPECT_EQ(history.Stats().LastNum, 6);
  EXPECT_EQ(history.Stats().LastSize, m.size() + f.size() + n.size());
  rows = Report(history, L"NetscapeHistoryReport");
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0], L"a.example|3|Erased");
  EXPECT_EQ(rows[4], L"Web sites: 4||");
}

// Where the volume tells case apart, a profile may hold the history file
// under both of its spellings: both are read, and both go.
TEST_F(NetscapeCleanersTest, BothSpellingsOfTheHistoryFileAreReadAndErased) {
  std::wstring mozilla = profiles_.Mozilla(L"default", L"m.slt");
  ASSERT_TRUE(WriteFileBytes(mozilla + L"history.dat", "http://lower.example/"));
  // Written under another name first: opening "History.dat" through the Windows API would match
  // the "history.dat" already there and overwrite it. The rename on the Unix side bypasses that,
  // and the Names check confirms that two files exist.
  ASSERT_TRUE(WriteFileBytes(mozilla + L"upper", "http://upper.example/"));
  ASSERT_TRUE(RenameOnUnixSide(mozilla + L"upper", mozilla + L"History.dat"));
  ASSERT_EQ(Names(mozilla), (std::set<std::wstring>{L"History.dat", L"history.dat"}));
  Tested<CNetscapeHistoryPlugin> history(&owner_);
  ASSERT_EQ(Run(history, false).result, kResultDone);
  std::vector<std::wstring> rows = Details(history, L"NetscapeHistoryRows");
  EXPECT_EQ(std::set<std::wstring>(rows.begin(), rows.end()),
            (std::set<std::wstring>{L"lower.example|1", L"upper.example|1", L"Web sites: 2|"}));

  ASSERT_EQ(Run(history, true).result, kResultDone);
  EXPECT_EQ(Names(mozilla), std::set<std::wstring>{});
  EXPECT_EQ(history.Stats().LastNum, 2);
  // Each of the two addresses is 21 bytes long, and both files went, so 42.
  EXPECT_EQ(history.Stats().LastSize, 42u);
  rows = Report(history, L"NetscapeHistoryReport");
  EXPECT_EQ(std::set<std::wstring>(rows.begin(), rows.end()),
            (std::set<std::wstring>{L"lower.example|1|Erased", L"upper.example|1|Erased",
                                    L"Web sites: 2||"}));
}

// A file held open when the erase comes goes at the next restart: it reads
// so, asks for the restart and logs no failure.
TEST_F(NetscapeCleanersTest, AHistoryFileHeldAtTheEraseGoesAtTheNextRestart) {
  std::wstring mozilla = profiles_.Mozilla(L"default", L"m.slt");
  std::wstring netscape = profiles_.Netscape4();
  ASSERT_TRUE(WriteFileBytes(mozilla + L"history.dat", "http://a.example/"));
  ASSERT_TRUE(WriteFileBytes(netscape + L"history.dat", "http://b.example/"));
  Tested<CNetscapeHistoryPlugin> history(&owner_);
  ASSERT_EQ(Run(history, false).result, kResultDone);
  // Taken after the scan, so that only the erase meets the held file.
  ScopedHandle held = Hold(netscape + L"history.dat");
  ASSERT_TRUE(held.IsValid());
  // The offset from which the log belongs to this erase; the scan's lines lie before it.
  const size_t logged = LogText().size();
  EXPECT_EQ(Run(history, true).result, kResultDone);
  // Released before the checks, since the pending delete is only recorded and the file has to be
  // there still.
  held.Reset();
  EXPECT_FALSE(Exists(mozilla + L"history.dat"));
  EXPECT_TRUE(Exists(netscape + L"history.dat"));
  EXPECT_EQ(pending_.Paths().size(), 1u);
  EXPECT_TRUE(history.rebootNeeded);
  EXPECT_EQ(FailureLines(LogText().substr(logged)), "");
  // The file that went counts; the one left for the restart does not yet.
  EXPECT_EQ(history.Stats().LastNum, 1);
  EXPECT_EQ(history.Stats().LastSize, 17u);
  EXPECT_EQ(history.Stats().FailedNum, 0);
  std::vector<std::wstring> rows = Report(history, L"NetscapeHistoryReport");
  ASSERT_EQ(rows.size(), 3u);
  // Compares only the last cell, from the last bar on, and so leaves open which host stands in the
  // first row.
  EXPECT_EQ(rows[0].substr(rows[0].rfind(L'|')), L"|Erased at the next restart");
}

struct CookieFiles {
  std::wstring mozilla, firefox, netscape;
};

// Adds three cookie files and one black-listed domain. Counted over the files, the lines give
// drop.example 3, keep.example 2 and black.example 1, six cookies in all, and the expected numbers
// in the tests below build on these. The profile "empty.default" has no cookie file and must
// simply be passed over.
class NetscapeCookiesTest : public NetscapeCleanersTest {
 protected:
  NetscapeCookiesTest() {
    files_.mozilla = profiles_.Mozilla(L"default", L"m.slt") + L"cookies.txt";
    profiles_.Firefox(L"empty.default");
    files_.firefox = profiles_.Firefox(L"f.default") + L"cookies.txt";
    files_.netscape = profiles_.Netscape4() + L"cookies.txt";
    // The members are built before this body runs, so lists_ already guards the lists when the
    // line is added.
    GetBlackList().lines.push_back(L"black.example");
    // EXPECT rather than ASSERT, because the fatal form returns from the function and cannot be
    // used in a constructor.
    EXPECT_TRUE(WriteFileBytes(files_.mozilla, kMozilla));
    EXPECT_TRUE(WriteFileBytes(files_.firefox, kFirefox));
    EXPECT_TRUE(WriteFileBytes(files_.netscape, kNetscape));
  }

  static constexpr char kMozilla[] =
      "# Netscape HTTP Cookie File\n\n.keep.example\tTRUE\t/\tFALSE\t0\tk\t1\n"
      "www.drop.example\tFALSE\t/\tFALSE\t0\td\t1\nno tab line\n"
      ".black.example\tTRUE\t/\tFALSE\t0\tb\t1\n";
  // The last line has no line end, and the rewrite has to leave it that way.
  static constexpr char kFirefox[] =
      "drop.example\tFALSE\t/\tFALSE\t0\td\t2\r\nkeep.example\tFALSE\t/\tFALSE\t0\tk\t2";
  // With its "ftp." taken off, this is the third cookie of drop.example.
  static constexpr char kNetscape[] = "ftp.drop.example\tFALSE\t/\tFALSE\t0\td\t3\n";

  // Put back with whatever a test did to them.
  ScopedWebLists lists_;
  CookieFiles files_;
};

TEST_F(NetscapeCookiesTest, ScanListsBlackListedFirstAndTheBoxWhiteListsADomain) {
  Tested<CNetscapeCookiesPlugin> cookies(&owner_);
  // Without a scan there is no list for the box to refer to, so the handler answers 1. The same
  // call after a scan answers 0.
  EXPECT_EQ(cookies.OnClick(L"cbw1", nullptr), 1);  // not scanned
  ASSERT_EQ(Run(cookies, false).result, kResultDone);
  EXPECT_EQ(ProgressTexts(), (std::vector<std::wstring>{L"Scanning", L"Scanning.", L"Scanning..",
                                                        L"Scanning...", L"Scanning...."}));
  EXPECT_EQ(
      Details(cookies, L"NetscapeCookiesRows"),
      (std::vector<std::wstring>{L"black.example|1|Yes|No|", L"drop.example|3|No|No|",
                                 L"keep.example|2|No|No|", L"Web sites: 3, black-listed: 1||||"}));
  // The boxes carry the view positions (count order), not the row numbers.
  ElementRef box = document_->getElementById(L"NetscapeCookiesRows")
                       ->get_rows()[2]
                       ->get_cells()[4]
                       ->get_children()
                       .at(0);
  // By count drop.example with 3 comes first and keep.example with 2 second, hence "cbw2",
  // although the black-listed domain shown on top makes keep.example the third row.
  EXPECT_EQ(box->getAttribute(L"cid"), L"cbw2");
  // The test ticks the box itself before calling the handler, as no browser is there to do it.
  box->setAttribute(L"checked", L"true");
  EXPECT_EQ(cookies.OnClick(L"cbw2", box), 0);
  EXPECT_TRUE(GetWhiteList().Contains(L"keep.example"));
  // The new "Yes" shows up by rendering again, with no second scan.
  EXPECT_EQ(Details(cookies, L"NetscapeCookiesRows")[2], L"keep.example|2|No|Yes|");
}

// White-list lines as people write them: an international name, a leading
// dot and a trailing blank keep their sites' cookies.
TEST_F(NetscapeCookiesTest, WhiteListLinesAsPeopleWriteThemKeepTheirSites) {
  // Already written with CR LF, the form a rewrite produces, so the file after the erase can be
  // compared with this text byte for byte. Only the line for gone.example is to disappear.
  const std::string kept =
      ".xn--bcher-kva.example\tTRUE\t/\tFALSE\t0\tu\t1\r\n"
      "dot.example\tFALSE\t/\tFALSE\t0\td\t1\r\n"
      ".Space.example\tTRUE\t/\tFALSE\t0\ts\t1\r\n";
  ASSERT_TRUE(WriteFileBytes(files_.mozilla, kept + "gone.example\tFALSE\t/\tFALSE\t0\tg\t1\n"));
  // Each line differs from its cookie host in its own way: "Bücher" is stored in the file as
  // "xn--bcher-kva", "dot" has a dot the file lacks, and "space " differs in case and has a blank
  // at the end. The table still shows the host with the file's own capitals.
  GetWhiteList().lines = {L"B\u00FCcher.example", L".dot.example", L"space.example "};
  Tested<CNetscapeCookiesPlugin> cookies(&owner_);
  ASSERT_EQ(Run(cookies, false).result, kResultDone);
  std::vector<std::wstring> rows = Details(cookies, L"NetscapeCookiesRows");
  for (const wchar_t* row : {L"xn--bcher-kva.example|1|No|Yes|", L"dot.example|1|No|Yes|",
                             L"Space.example|1|No|Yes|", L"gone.example|1|No|No|"}) {
    EXPECT_NE(std::find(rows.begin(), rows.end(), row), rows.end()) << row;
  }
  ASSERT_EQ(Run(cookies, true).result, kResultDone);
  EXPECT_EQ(ReadFileBytes(files_.mozilla), kept);
}

// A cookie host written in Unicode is compared as the lists compare their
// lines: a listed name and a ticked one keep their sites' cookies.
TEST_F(NetscapeCookiesTest, UnicodeHostsMatchTheWhiteListAsItCompares) {
  // The bytes C3 BC are "ü" in UTF-8. The second host is split into two literals because a hex
  // escape takes every hex digit that follows, and the "c" of "cher" would become part of it.
  const std::string kept =
      ".m\xC3\xBCnchen.example\tTRUE\t/\tFALSE\t0\tm\t1\r\n"
      "b\xC3\xBC"
      "cher.example\tFALSE\t/\tFALSE\t0\tb\t1\r\n";
  ASSERT_TRUE(WriteFileBytes(files_.mozilla, kept + "gone.example\tFALSE\t/\tFALSE\t0\tg\t1\n"));
  GetWhiteList().lines = {L"M\u00FCnchen.example"};
  Tested<CNetscapeCookiesPlugin> cookies(&owner_);
  ASSERT_EQ(Run(cookies, false).result, kResultDone);
  std::vector<std::wstring> rows = Details(cookies, L"NetscapeCookiesRows");
  EXPECT_NE(std::find(rows.begin(), rows.end(), L"m\u00FCnchen.example|1|No|Yes|"), rows.end());
  ElementRef box;
  // Finds the row by its text, since its place among hosts of equal count is not fixed. If the
  // host is missing, box stays empty and the ASSERT below stops the test before it is used.
  for (const ElementRef& row : document_->getElementById(L"NetscapeCookiesRows")->get_rows()) {
    if (row->get_cells().at(0)->get_innerText() == L"b\u00FCcher.example") {
      box = row->get_cells().at(4)->get_children().at(0);
    }
  }
  ASSERT_TRUE(box);
  box->setAttribute(L"checked", L"true");
  EXPECT_EQ(cookies.OnClick(box->getAttribute(L"cid"), box), 0);
  // Stored as a typed name is, so it fits a list in any code page.
  EXPECT_EQ(GetWhiteList().lines, (DomainLines{L"M\u00FCnchen.example", L"xn--bcher-kva.example"}));
  rows = Details(cookies, L"NetscapeCookiesRows");
  EXPECT_NE(std::find(rows.begin(), rows.end(), L"b\u00FCcher.example|1|No|Yes|"), rows.end());
  ASSERT_EQ(Run(cookies, true).result, kResultDone);
  EXPECT_EQ(ReadFileBytes(files_.mozilla), kept);
}

TEST_F(NetscapeCookiesTest, EraseRewritesEachFileWithoutTheErasedDomains) {
  // The Mozilla text after a full erase: the comment, the blank line and the line without a tab
  // survive along with the white-listed cookie, all with CR LF ends.
  const std::string kept_mozilla =
      "# Netscape HTTP Cookie File\r\n\r\n.keep.example\tTRUE\t/\tFALSE\t0\tk\t1\r\n"
      "no tab line\r\n";
  // The first three cases expect the same outcome with and without overwriting and with and
  // without hard links. Five lines go: three from Mozilla, counting the unseen one, and one each
  // from the other two files. With black-listed only, a single line goes, yet the Netscape text
  // still comes out with CR LF, so a file's line ends change even when none of its cookies is
  // dropped.
  const struct {
    bool overwrite;
    bool black_listed_only;
    bool hard_links;  // the volume has them
    std::string mozilla, firefox, netscape;
    int dropped;
  } cases[] = {
      {false, false, true, kept_mozilla, "keep.example\tFALSE\t/\tFALSE\t0\tk\t2", "", 5},
      {true, false, true, kept_mozilla, "keep.example\tFALSE\t/\tFALSE\t0\tk\t2", "", 5},
      {true, false, false, kept_mozilla, "keep.example\tFALSE\t/\tFALSE\t0\tk\t2", "", 5},
      {true, true, true,
       "# Netscape HTTP Cookie File\r\n\r\n.keep.example\tTRUE\t/\tFALSE\t0\tk\t1\r\n"
       "www.drop.example\tFALSE\t/\tFALSE\t0\td\t1\r\nno tab line\r\n"
       "unseen.example\tx\r\n",
       std::string(kFirefox), "ftp.drop.example\tFALSE\t/\tFALSE\t0\td\t3\r\n", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.overwrite << c.black_listed_only << c.hard_links);
    // Lives for one pass, so the override is gone again before the next case starts.
    NoHardLinks no_hard_links(!c.hard_links);
    // The previous pass rewrote the files, so each pass begins by putting the original texts back.
    ASSERT_TRUE(WriteFileBytes(files_.mozilla, kMozilla));
    ASSERT_TRUE(WriteFileBytes(files_.firefox, kFirefox));
    ASSERT_TRUE(WriteFileBytes(files_.netscape, kNetscape));
    owner_.options[L"Owerwrite"] = c.overwrite ? L"1" : L"";
    owner_.options[L"DeleteBlListOnly"] = c.black_listed_only ? L"1" : L"";
    GetWhiteList().Add(L"keep.example");
    Tested<CNetscapeCookiesPlugin> cookies(&owner_);
    ASSERT_EQ(Run(cookies, false).result, kResultDone);
    // A domain the scan did not see.
    ASSERT_TRUE(WriteFileBytes(files_.mozilla, kMozilla + std::string("unseen.example\tx\n")));

    ASSERT_EQ(Run(cookies, true).result, kResultDone);
    EXPECT_EQ(ReadFileBytes(files_.mozilla), c.mozilla);
    EXPECT_EQ(ReadFileBytes(files_.firefox), c.firefox);
    EXPECT_EQ(ReadFileBytes(files_.netscape), c.netscape);
    // No temporary name of the rewrite may stay behind in the folder, on either the hard-link way
    // or the other.
    EXPECT_EQ(Names(files_.mozilla.substr(0, files_.mozilla.rfind(L'\\'))),
              (std::set<std::wstring>{L"cookies.txt"}));
    EXPECT_EQ(cookies.Stats().LastNum, c.dropped);
    // Dropped cookies are counted as lines; no bytes are claimed for them.
    EXPECT_EQ(cookies.Stats().LastSize, 0u);
    std::vector<std::wstring> report = Report(cookies, L"NetscapeCookiesReport");
    // The report lists domains from the scan by count and does not put the black-listed one on top
    // as the details do. The unseen domain has no row, which is why the rows add up to 4 while the
    // statistics say 5.
    if (c.black_listed_only) {
      EXPECT_EQ(report,
                (std::vector<std::wstring>{L"black.example|Yes|No|1|Erased", L"Web sites: 1||||"}));
    } else {
      EXPECT_EQ(report,
                (std::vector<std::wstring>{L"drop.example|No|No|3|Erased",
                                           L"black.example|Yes|No|1|Erased", L"Web sites: 2||||"}));
    }
  }
}

TEST_F(NetscapeCookiesTest, AFileThatCannotBeReplacedStaysAsItWasAndFails) {
  owner_.options[L"Owerwrite"] = L"1";
  Tested<CNetscapeCookiesPlugin> cookies(&owner_);
  ASSERT_EQ(Run(cookies, false).result, kResultDone);
  // The file can still be read, so the new text can be worked out, but the old file cannot be
  // moved away to make room for it.
  ScopedHandle held = Hold(files_.netscape);
  ASSERT_TRUE(held.IsValid());
  EXPECT_EQ(Run(cookies, true).result, kResultErrors);
  held.Reset();
  EXPECT_EQ(ReadFileBytes(files_.netscape), kNetscape);
  EXPECT_EQ(Names(files_.netscape.substr(0, files_.netscape.rfind(L'\\'))),
            (std::set<std::wstring>{L"cookies.txt"}));
  EXPECT_NE(ReadFileBytes(files_.mozilla), kMozilla);
  // With an empty white list all six cookies are to go: three in Mozilla and two in Firefox
  // succeed, and the one in the held Netscape file fails.
  EXPECT_EQ(cookies.Stats().LastNum, 5);
  EXPECT_EQ(cookies.Stats().FailedNum, 1);
  std::vector<std::wstring> report = Report(cookies, L"NetscapeCookiesReport");
  ASSERT_FALSE(report.empty());
  // One failed line is enough to mark the whole domain, even though its other two lines were
  // erased.
  EXPECT_EQ(report[0], L"drop.example|No|No|3|Failed");
}

TEST_F(NetscapeCookiesTest, AFileThatCannotBeReadFailsTheLinesTheScanSawThere) {
  Tested<CNetscapeCookiesPlugin> cookies(&owner_);
  ASSERT_EQ(Run(cookies, false).result, kResultDone);
  // Share mode 0 keeps others from even reading the file, unlike Hold. The erase then cannot see
  // which lines it would drop, so the number the scan found there, here 1, is what it reports as
  // failed.
  ScopedHandle held(
      CreateFileW(files_.netscape.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(held.IsValid());
  EXPECT_EQ(Run(cookies, true).result, kResultErrors);
  held.Reset();
  EXPECT_EQ(ReadFileBytes(files_.netscape), kNetscape);
  EXPECT_EQ(cookies.Stats().LastNum, 5);
  EXPECT_EQ(cookies.Stats().FailedNum, 1);
  EXPECT_EQ(
      Report(cookies, L"NetscapeCookiesReport"),
      (std::vector<std::wstring>{L"drop.example|No|No|3|Failed", L"keep.example|No|No|2|Erased",
                                 L"black.example|Yes|No|1|Erased", L"Web sites: 3||||"}));
}

TEST_F(NetscapeCookiesTest, AWhiteListThatCannotBeReadKeepsEveryCookie) {
  Tested<CNetscapeCookiesPlugin> cookies(&owner_);
  ASSERT_EQ(Run(cookies, false).result, kResultDone);
  // Set after the scan, so that the erase is the first to meet it. Without the list there is no
  // telling which cookies to keep, so all six count as failed and the files stay byte for byte the
  // same.
  GetWhiteList().unreadable = true;
  int result = Run(cookies, true).result;
  // Switched back before the checks, so the list is readable again whatever they find.
  GetWhiteList().unreadable = false;
  EXPECT_EQ(result, kResultErrors);
  EXPECT_EQ(ReadFileBytes(files_.mozilla), kMozilla);
  EXPECT_EQ(ReadFileBytes(files_.firefox), kFirefox);
  EXPECT_EQ(ReadFileBytes(files_.netscape), kNetscape);
  EXPECT_EQ(cookies.Stats().LastNum, 0);
  EXPECT_EQ(cookies.Stats().FailedNum, 6);
}

// Wine refuses to move a file over one another handle holds, so an old text
// that cannot be overwritten after the move is stated here, not provoked.
TEST(CookieFileTally, LinesWhoseOldBytesStayFailTheirDomains) {
  // A file counts as done only if it was rewritten and its old bytes were wiped as well. If the
  // wipe fails, both lines move from erased to failed and their domain is marked. A missing file
  // is no failure and counts nothing.
  const struct {
    CookieFileStatus status;
    bool wipeFailed;
    bool ok;
    int32_t erased, failed;
    int state;
  } cases[] = {
      {CookieFileStatus::kRewritten, false, true, 2, 0, kDomainToErase},
      {CookieFileStatus::kRewritten, true, false, 0, 2, kDomainFailed},
      {CookieFileStatus::kWriteFailed, false, false, 0, 2, kDomainFailed},
      {CookieFileStatus::kMissing, false, true, 0, 0, kDomainToErase},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.status) << c.wipeFailed);
    CDomainMap domains;
    // Indexing creates the entry, as a scan would have done. A success leaves this state as it is;
    // a failure changes it.
    domains[L"drop.example"].state = kDomainToErase;
    CookieFileResult file;
    file.status = c.status;
    file.wipeFailed = c.wipeFailed;
    // One entry for each dropped line, not for each domain, so the repeated name gives a count of
    // 2.
    file.dropped = {L"drop.example", L"drop.example"};
    CStatsAccumulator sink;
    EXPECT_EQ(TallyCookieFile(
                  L"C:\\p\\cookies.txt", file, [](const std::wstring&) { return false; }, nullptr,
                  domains, &sink),
              c.ok);
    EXPECT_EQ(sink.erased.count, c.erased);
    EXPECT_EQ(sink.failed.count, c.failed);
    EXPECT_EQ(domains[L"drop.example"].state, c.state);
  }
}

TEST_F(NetscapeCookiesTest, AWhiteListedDomainTheScanDidNotSeeIsKept) {
  owner_.options[L"Owerwrite"] = L"";
  GetWhiteList().Add(L"keep.example");
  Tested<CNetscapeCookiesPlugin> cookies(&owner_);
  ASSERT_EQ(Run(cookies, false).result, kResultDone);
  // Replaces the scanned text after the scan, so neither domain is known to the cleaner when it
  // erases.
  const std::string unseen = "Late.Keep.example\tx\r\nlate.drop.example\tx\r\n";
  ASSERT_TRUE(WriteFileBytes(files_.netscape, unseen));
  // Added between the two runs: the erase has to consult the list as it stands then, and match
  // "Late.Keep.example" without regard to case.
  GetWhiteList().Add(L"late.keep.example");
  ASSERT_EQ(Run(cookies, true).result, kResultDone);
  GetWhiteList().Remove(L"late.keep.example");
  EXPECT_EQ(ReadFileBytes(files_.netscape), "Late.Keep.example\tx\r\n");
}

TEST_F(NetscapeCookiesTest, DomainNamesAreShownAsText) {
  ASSERT_TRUE(WriteFileBytes(files_.netscape, "<i>x.example\tTRUE\t/\tFALSE\t0\tn\tv\n"));
  Tested<CNetscapeCookiesPlugin> cookies(&owner_);
  ASSERT_EQ(Run(cookies, false).result, kResultDone);
  std::vector<std::wstring> rows = Details(cookies, L"NetscapeCookiesRows");
  EXPECT_NE(std::find(rows.begin(), rows.end(), L"<i>x.example|1|No|No|"), rows.end());
  // The cell text above reads "<i>x.example" while the markup holds no such tag, so the name was
  // escaped when written and could not change the page.
  CString html = document_->getElementById(L"NetscapeCookiesRows")->get_innerHTML();
  EXPECT_EQ(html.Find(L"<i>"), -1) << html.str();
}

TEST_F(NetscapeCookiesTest, LeftoversOfAKilledRewriteAreFoundAndErased) {
  const std::wstring folder = files_.mozilla.substr(0, files_.mozilla.rfind(L'\\') + 1);
  // The old text's second name still beside the file, a partial new text and
  // an old text already moved away from; and names that are not ours.
  ASSERT_TRUE(CreateHardLinkW((folder + L"qo1A2B.tmp").c_str(), files_.mozilla.c_str(), nullptr));
  ASSERT_TRUE(WriteFileBytes(folder + L"qe3c.tmp", "keep.example\tFALSE"));
  ASSERT_TRUE(WriteFileBytes(folder + L"qoF.TMP", kMozilla));
  // Each name misses the pattern in one way: letters that are not hex digits, five digits, no
  // fitting prefix, and another extension. The three leftovers above show what fits: "qo" or "qe",
  // one to four hex digits and ".tmp", in either case.
  const std::vector<std::wstring> others = {L"qoXYZ.tmp", L"qe12345.tmp", L"quick.tmp", L"qo1.txt"};
  for (const std::wstring& name : others) ASSERT_TRUE(WriteFileBytes(folder + name, "other"));
  GetWhiteList().Add(L"keep.example");
  Tested<CNetscapeCookiesPlugin> cookies(&owner_);
  ASSERT_EQ(Run(cookies, false).result, kResultDone);
  std::vector<std::wstring> rows = Details(cookies, L"NetscapeCookiesRows");
  const std::wstring note = L" (left over from an interrupted erase)||||";
  for (const wchar_t* name : {L"qo1A2B.tmp", L"qe3c.tmp", L"qoF.TMP"}) {
    EXPECT_NE(std::find(rows.begin(), rows.end(), folder + name + note), rows.end()) << name;
  }
  // Three domains, their total row and the three leftovers. The cookie texts inside the leftovers
  // add nothing to the domains.
  EXPECT_EQ(rows.size(), 7u);

  ASSERT_EQ(Run(cookies, true).result, kResultDone);
  std::set<std::wstring> names = {L"cookies.txt"};
  names.insert(others.begin(), others.end());
  EXPECT_EQ(Names(folder), names);
  // The second name went by its name alone: the file it shared was not overwritten.
  EXPECT_EQ(ReadFileBytes(files_.mozilla),
            "# Netscape HTTP Cookie File\r\n\r\n.keep.example\tTRUE\t/\tFALSE\t0\tk\t1\r\n"
            "no tab line\r\n");
  for (const std::wstring& name : others) EXPECT_EQ(ReadFileBytes(folder + name), "other");
  // The four lines are the three of drop.example and the one of black.example; keep.example is on
  // the white list.
  EXPECT_EQ(cookies.Stats().LastNum, 3 + 4);  // the leftovers and the dropped lines
  std::vector<std::wstring> report = Report(cookies, L"NetscapeCookiesReport");
  EXPECT_NE(std::find(report.begin(), report.end(),
                      folder + L"qoF.TMP (left over from an interrupted erase)||||Erased"),
            report.end());
}

TEST_F(NetscapeCookiesTest, ALeftoverHeldAtTheEraseGoesAtTheNextRestart) {
  const std::wstring leftover = profiles_.Netscape4() + L"qo5.tmp";
  ASSERT_TRUE(WriteFileBytes(leftover, kNetscape));
  Tested<CNetscapeCookiesPlugin> cookies(&owner_);
  ASSERT_EQ(Run(cookies, false).result, kResultDone);
  ScopedHandle held = Hold(leftover);
  ASSERT_TRUE(held.IsValid());
  // Marks where the erase's own log lines begin, since leaving a file for the restart must not be
  // logged as a failure.
  const size_t logged = LogText().size();
  EXPECT_EQ(Run(cookies, true).result, kResultDone);
  held.Reset();
  EXPECT_EQ(pending_.Paths(), (std::vector<std::wstring>{leftover}));
  EXPECT_TRUE(cookies.rebootNeeded);
  EXPECT_EQ(FailureLines(LogText().substr(logged)), "");
  // All six cookies go because the white list is empty. The leftover still exists, so it is
  // counted neither as erased nor as failed.
  EXPECT_EQ(cookies.Stats().LastNum, 6);  // the dropped lines alone
  EXPECT_EQ(cookies.Stats().FailedNum, 0);
  std::vector<std::wstring> report = Report(cookies, L"NetscapeCookiesReport");
  EXPECT_NE(std::find(report.begin(), report.end(),
                      leftover + L" (left over from an interrupted erase)||||Erased at the next "
                                 L"restart"),
            report.end());
}

// The scan itself repairs the profile. "qo7F" and "qe7F" carry the same number and the cookie file
// is missing, so the new text is complete and is moved into place. "qe80" has no partner and is
// left as it is.
TEST_F(NetscapeCookiesTest, ARewriteCutBetweenItsMovesGetsItsNewTextBack) {
  // Killed after moving the old file aside, before moving the new text in;
  // an unpaired new text beside it is no whole file.
  const std::wstring folder = files_.netscape.substr(0, files_.netscape.rfind(L'\\') + 1);
  const std::string new_text = "keep.example\tFALSE\t/\tFALSE\t0\tk\t3\r\n";
  ASSERT_TRUE(MoveFileW(files_.netscape.c_str(), (folder + L"qo7F.tmp").c_str()));
  ASSERT_TRUE(WriteFileBytes(folder + L"qe7F.tmp", new_text));
  ASSERT_TRUE(WriteFileBytes(folder + L"qe80.tmp", "keep.exa"));
  Tested<CNetscapeCookiesPlugin> cookies(&owner_);
  ASSERT_EQ(Run(cookies, false).result, kResultDone);
  EXPECT_EQ(ReadFileBytes(files_.netscape), new_text);
  // The old text stays for now, as a leftover for the erase to remove.
  EXPECT_EQ(Names(folder), (std::set<std::wstring>{L"cookies.txt", L"qo7F.tmp", L"qe80.tmp"}));
  std::vector<std::wstring> rows = Details(cookies, L"NetscapeCookiesRows");
  // The restored file is counted in the same scan: one cookie each in Mozilla, Firefox and
  // Netscape makes 3.
  EXPECT_NE(std::find(rows.begin(), rows.end(), L"keep.example|3|No|No|"), rows.end());

  ASSERT_EQ(Run(cookies, true).result, kResultDone);
  EXPECT_EQ(Names(folder), (std::set<std::wstring>{L"cookies.txt"}));
  // The names above still include the cookie file, so one that loses its last cookie stays as an
  // empty file.
  EXPECT_EQ(ReadFileBytes(files_.netscape), "");
}

TEST_F(NetscapeCookiesTest, ACancelLeavesTheFilesAlone) {
  Tested<CNetscapeCookiesPlugin> cookies(&owner_);
  ASSERT_EQ(Run(cookies, false).result, kResultDone);
  SetEvent(cancel_.Get());
  EXPECT_EQ(Run(cookies, true).result, kResultCancelled);
  EXPECT_EQ(ReadFileBytes(files_.mozilla), kMozilla);
  // The event is still set, so a new scan is cancelled as well.
  EXPECT_EQ(Run(cookies, false).result, kResultCancelled);
}

TEST_F(NetscapeCleanersTest, CacheTakesOnlyTheFilesDirectlyInTheCacheFolders) {
  std::wstring mozilla = profiles_.Mozilla(L"default", L"m.slt");
  std::wstring firefox = profiles_.Firefox(L"f.default");
  std::wstring netscape = profiles_.Netscape4();
  for (const std::wstring& folder : {mozilla + L"Cache\\sub", mozilla + L"Cache.Trash",
                                     firefox + L"Cache", netscape + L"Cache"}) {
    ASSERT_TRUE(MakeFolders(folder));
  }
  // Three files of 100 bytes, one of 50, one of 10 and the held one of 1 byte make the 6 files and
  // 361 bytes the scan must show. The file in the subfolder and the one under Firefox must be
  // neither counted nor erased.
  std::vector<std::wstring> gone = {mozilla + L"Cache\\a", mozilla + L"Cache\\b",
                                    mozilla + L"Cache\\c"};
  for (const std::wstring& path : gone) ASSERT_TRUE(WriteFileBytes(path, std::string(100, 'c')));
  gone.push_back(mozilla + L"Cache.Trash\\t");
  ASSERT_TRUE(WriteFileBytes(gone.back(), std::string(50, 't')));
  gone.push_back(netscape + L"Cache\\n");
  ASSERT_TRUE(WriteFileBytes(gone.back(), std::string(10, 'n')));
  std::vector<std::wstring> kept = {mozilla + L"Cache\\sub\\s", firefox + L"Cache\\f"};
  for (const std::wstring& path : kept) ASSERT_TRUE(WriteFileBytes(path, "keep"));
  std::wstring held_path = netscape + L"Cache\\held";
  ASSERT_TRUE(WriteFileBytes(held_path, "h"));
  owner_.options[L"Owerwrite"] = L"";
  Tested<CNetscapeFileCachePlugin> cache(&owner_);

  ASSERT_EQ(Run(cache, false).result, kResultDone);
  EXPECT_EQ(Details(cache, L"NetscapeFileCacheRows"),
            (std::vector<std::wstring>{L"Cache files|Files|Size", L"Total|6|361 B"}));
  // Taken after the scan, so the totals include this file and only the erase is hindered by it.
  ScopedHandle held = Hold(held_path);
  ASSERT_TRUE(held.IsValid());
  // A file left for the next restart fails nothing: the report says it goes
  // then, and the statistics count it neither erased nor failed.
  ASSERT_EQ(Run(cache, true).result, kResultDone);
  held.Reset();
  for (const std::wstring& path : gone) EXPECT_FALSE(Exists(path)) << path;
  for (const std::wstring& path : kept) EXPECT_TRUE(Exists(path)) << path;
  EXPECT_TRUE(cache.rebootNeeded);
  EXPECT_EQ(pending_.Paths(), (std::vector<std::wstring>{held_path}));
  EXPECT_EQ(cache.Stats().LastNum, 5);
  EXPECT_EQ(cache.Stats().LastSize, 360u);
  EXPECT_EQ(cache.Stats().FailedNum, 0);
  EXPECT_EQ(Report(cache, L"NetscapeFileCacheReport"),
            (std::vector<std::wstring>{L"Cache files|Files|Size", L"Erased|5|360 B",
                                       L"Erased at the next restart|1|1 B"}));
  // Removed by hand in place of a restart. The next scan finds nothing, and an erase of nothing
  // succeeds with a report that has no restart row.
  DeleteFileW(held_path.c_str());
  ASSERT_EQ(Run(cache, false).result, kResultDone);
  ASSERT_EQ(Run(cache, true).result, kResultDone);
  EXPECT_EQ(Report(cache, L"NetscapeFileCacheReport"),
            (std::vector<std::wstring>{L"Cache files|Files|Size", L"Erased|0|0 B"}));
}

// Deletes a file at the first question about a cancel after a progress
// report: after the erase listed the cache folder of that step, before it
// erases the files.
class VanishingReporter : public CProgressReporter {
 public:
  // The base class gets no targets, since both methods the erase calls are replaced here and do
  // not pass anything on to it.
  explicit VanishingReporter(std::wstring victim)
      : CProgressReporter(nullptr, L"", nullptr), victim_(std::move(victim)) {}
  // Returning true lets the erase carry on; the call is used only as the mark that the listing is
  // done.
  bool Report(const wchar_t*, int, int) override {
    reported_ = true;
    return true;
  }
  bool IsCancelled() override {
    // Waiting for the report matters: a file deleted before the listing would never be listed and
    // so not be counted. Clearing the name afterwards makes the delete happen once, however often
    // the erase asks.
    if (reported_ && !victim_.empty()) {
      EXPECT_TRUE(DeleteFileW(victim_.c_str()));
      victim_.clear();
    }
    return false;
  }

 private:
  std::wstring victim_;
  bool reported_ = false;
};

// A cache file gone between the erase's listing and its erase is gone, as
// asked: it counts as erased with its listed size.
TEST_F(NetscapeCleanersTest, CacheFileGoneSinceTheListingCountsAsErased) {
  const std::wstring cache = profiles_.Mozilla(L"default", L"m.slt") + L"Cache\\";
  ASSERT_TRUE(MakeFolders(cache));
  // Tried with and without overwriting, as both ways have to take a missing file for an erased
  // one. The files are written anew in each pass, and each pass needs its own reporter because one
  // deletes only once.
  for (bool overwrite : {true, false}) {
    SCOPED_TRACE(overwrite);
    ASSERT_TRUE(WriteFileBytes(cache + L"a", std::string(100, 'a')));
    ASSERT_TRUE(WriteFileBytes(cache + L"gone", std::string(50, 'g')));
    VanishingReporter reporter(cache + L"gone");
    CStatsAccumulator sink;
    bool restart = false;
    // Called directly, without a cleaner or a scan, so that the test can pass its own reporter.
    // The sizes come from the erase's own listing: 100 for the file it deletes and 50 for the one
    // that vanished make 150.
    EXPECT_TRUE(ClearNetscapeCache(overwrite, &restart, &reporter, &sink));
    EXPECT_EQ(sink.erased.count, 2);
    EXPECT_EQ(sink.erased.bytes, 150u);
    EXPECT_EQ(sink.failed.count, 0);
    EXPECT_FALSE(restart);
    EXPECT_TRUE(Names(cache).empty());
  }
  EXPECT_TRUE(pending_.Paths().empty());
}

TEST_F(NetscapeCleanersTest, FormsCountTheNamedFilesAndEraseThem) {
  std::wstring mozilla = profiles_.Mozilla(L"default", L"m.slt");
  std::wstring firefox = profiles_.Firefox(L"f.default");
  std::wstring netscape = profiles_.Netscape4();
  ASSERT_TRUE(WriteFileBytes(mozilla + L"prefs.js",
                             "user_pref(\"signon.SignonFileName\", \"123.s\");\n"
                             "user_pref(\"wallet.SchemaValueFileName\", \"123.w\");\n"));
  // Names a file outside the profile, which must be neither read nor erased. The entry does not
  // displace the one in prefs.js either: "123.s" is still counted and deleted. The four
  // backslashes in the source stand for two in the file, which is how a script string writes one.
  ASSERT_TRUE(WriteFileBytes(mozilla + L"user.js",
                             "user_pref(\"signon.SignonFileName\", \"..\\\\..\\\\outside.s\");\n"));
  std::wstring outside = mozilla + L"..\\..\\outside.s";
  ASSERT_TRUE(WriteFileBytes(outside, "http://outside.example\n"));
  ASSERT_TRUE(WriteFileBytes(mozilla + L"123.s",
                             "#2c\n.\nhttp://www.site.example\nx\n.\nhttp://site.example:80\n"));
  ASSERT_TRUE(WriteFileBytes(mozilla + L"123.w", "W\nwww.form.example/login\n"));
  ASSERT_TRUE(
      WriteFileBytes(firefox + L"prefs.js", "user_pref(\"signon.SignonFileName\", \"f.s\");\n"));
  ASSERT_TRUE(WriteFileBytes(firefox + L"f.s", "http://firefox.example\n"));
  ASSERT_TRUE(
      WriteFileBytes(netscape + L"prefs.js", "user_pref(\"signon.SignonFileName\", \"n.s\");\n"));
  ASSERT_TRUE(WriteFileBytes(netscape + L"n.s", "http://site.example\n"));
  Tested<CNetscapeFormsManagerPlugin> forms(&owner_);

  ASSERT_EQ(Run(forms, false).result, kResultDone);
  EXPECT_EQ(ProgressTexts(), (std::vector<std::wstring>{L"Scanning", L"Scanning."}));
  std::vector<std::wstring> rows = Details(forms, L"NetscapeFormsManagerRows");
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], L"site.example|2");
  EXPECT_EQ(std::set<std::wstring>(rows.begin() + 1, rows.end() - 1),
            (std::set<std::wstring>{L"site.example:80|1", L"form.example|1"}));

  // A file held open goes at the next restart.
  ScopedHandle held = Hold(netscape + L"n.s");
  ASSERT_TRUE(held.IsValid());
  const size_t logged = LogText().size();
  EXPECT_EQ(Run(forms, true).result, kResultDone);
  held.Reset();
  EXPECT_FALSE(Exists(mozilla + L"123.s"));
  EXPECT_FALSE(Exists(mozilla + L"123.w"));
  EXPECT_TRUE(Exists(outside));
  EXPECT_TRUE(Exists(firefox + L"f.s"));
  EXPECT_EQ(pending_.Paths(), (std::vector<std::wstring>{netscape + L"n.s"}));
  EXPECT_TRUE(forms.rebootNeeded);
  EXPECT_EQ(FailureLines(LogText().substr(logged)), "");
  rows = Report(forms, L"NetscapeFormsManagerReport");
  ASSERT_EQ(rows.size(), 4u);
  // One of the site's two files is already gone, but the row shows the outcome still outstanding.
  EXPECT_EQ(rows[0], L"site.example|2|Erased at the next restart");

  // With the handle released, a second scan and erase remove the file without waiting for the
  // restart.
  ASSERT_EQ(Run(forms, false).result, kResultDone);
  ASSERT_EQ(Run(forms, true).result, kResultDone);
  EXPECT_FALSE(Exists(netscape + L"n.s"));
}

TEST_F(NetscapeCleanersTest, ACancelledScanEndsAtOnce) {
  profiles_.Mozilla(L"default", L"m.slt");
  // Set before the first run, so each cleaner meets the cancel at its start. History and forms
  // answer with kResultCancelled; the cache cleaner answers with kResultErrors, for the scan and
  // the erase alike.
  SetEvent(cancel_.Get());
  Tested<CNetscapeHistoryPlugin> history(&owner_);
  Tested<CNetscapeFileCachePlugin> cache(&owner_);
  Tested<CNetscapeFormsManagerPlugin> forms(&owner_);
  EXPECT_EQ(Run(history, false).result, kResultCancelled);
  EXPECT_EQ(Run(cache, false).result, kResultErrors);
  EXPECT_EQ(Run(forms, false).result, kResultCancelled);
  EXPECT_EQ(Run(cache, true).result, kResultErrors);
}

}  // namespace
