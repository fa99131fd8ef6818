/*
 * Tests the cleaner of the WinInet file cache: the scan by domain, the white-list boxes, and an
 * erase that removes cache entries and then sweeps what is left in the cache folder. Entries are
 * made in the user's real cache, so the subclass cuts the scan down to the test's hosts and sends
 * the sweep to a folder the test names. Tests of the erase scan first, then compare the report,
 * the statistics and the disk. Tests of the boxes put a domain map in place without a run. The
 * white list isn't emptied here, so a test that adds names takes them off again.
 */
#include "cleaners/browsers/ie_file_cache_plugin.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <wininet.h>

#include <set>

#include "cleaners/browsers/web_lists.h"
#include "htmlview/html_document.h"
#include "htmlview/html_element.h"
#include "services/byte_size.h"
#include "services/folder_listing.h"
#include "services/reboot_delete.h"
#include "services/text_file.h"
#include "tests/browsers/url_cache_entries.h"
#include "tests/support/pending_renames.h"
#include "tests/support/plugin_test_owner.h"
#include "tests/support/temp_folder.h"

namespace {

// The cleaner with its cache folder in a folder of the test's own, and with
// a scan that keeps only the test's own domains, so an erase touches nothing
// else in the cache.
class TestedFileCachePlugin : public CIEFileCachePlugin {
 public:
  TestedFileCachePlugin(CPluginOwner* owner, std::wstring folder, std::wstring own_mark)
      : CIEFileCachePlugin(owner), folder_(std::move(folder)), mark_(std::move(own_mark)) {}
  // Waits while folder_, mark_ and the overrides still exist; in the base destructor it would be
  // too late for them.
  ~TestedFileCachePlugin() override { WaitForWorker(); }

  int Scan() override {
    int result = CIEFileCachePlugin::Scan();
    // What lacks the mark is dropped before an erase can see it. The view has to follow, since it
    // must match the smaller map for rows and boxes to name the right domains.
    std::erase_if(domains,
                  [&](const auto& pair) { return pair.first.find(mark_) == std::wstring::npos; });
    BuildDomainView(domains, view, &CompareDomainsBySize);
    return result;
  }

  // A map of its own instead of a scan.
  void SetDomains(std::initializer_list<std::pair<const wchar_t*, uint32_t>> sizes) {
    domains.clear();
    for (const auto& [name, size] : sizes) {
      // One item for each domain with a made-up address, so the given size alone decides its
      // place: sizes 1, 300 and 20 are shown as 300, 20, 1.
      domains.AddItem(name, 1, std::wstring(L"http://") + name + L"/", L"", size, 1, FILETIME{});
    }
    BuildDomainView(domains, view, &CompareDomainsBySize);
    // Stands in for a finished run: rendering the details and clicking boxes are accepted in this
    // state only after a scan.
    state = kScanned;
  }
  void SetState(int value) { state = value; }
  // The text may name several folders, each followed by "|", as the test of the totals passes it.
  void SetCacheFolder(std::wstring folder) { folder_ = std::move(folder); }
  const CDomainMap& Domains() const { return domains; }
  const PluginStatistics& Stats() const { return stats; }

 protected:
  // Puts the test's folder in place of the user's cache folder, so the sweep deletes there.
  // Without this override it would go for real files.
  bool FindCacheFolder(CString* folder) override {
    *folder = folder_;
    return true;
  }

 private:
  std::wstring folder_;
  std::wstring mark_;
};

// Domains on the white list for one test, taken off again at its end.
class WhiteListed {
 public:
  explicit WhiteListed(std::vector<std::wstring> names) : names_(std::move(names)) {
    for (const std::wstring& name : names_) GetWhiteList().Add(name);
  }
  // Goes by name, so a domain that stood on the list before the test would be taken off too. Use
  // names that no list holds.
  ~WhiteListed() {
    for (const std::wstring& name : names_) GetWhiteList().Remove(name);
  }
  // A copy would take the names off the list while the other object still relies on them.
  WhiteListed(const WhiteListed&) = delete;
  WhiteListed& operator=(const WhiteListed&) = delete;

 private:
  std::vector<std::wstring> names_;
};

class IEFileCachePluginTest : public testing::Test {
 protected:
  IEFileCachePluginTest() : plugin_(&owner_, cache_.path(), entries_.Host(L"")) {}
  ~IEFileCachePluginTest() override {
    RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kPluginsKey, L"IEFileCache");
  }

  PluginTestOwner::Notice Run(bool erase) { return owner_.Run(plugin_, cancel_.Get(), erase); }
  // A new page for each call. Hold on to the returned element if its HTML is wanted for a message,
  // and render into it before looking for a table.
  ElementRef Area() {
    document_->Load(L"<html><body><div id=DetailsArea></div></body></html>");
    return document_->getElementById(L"DetailsArea");
  }
  // Text of each row's first cell in the rows table, in order.
  std::vector<std::wstring> RowNames(const wchar_t* table_id) {
    std::vector<std::wstring> names;
    ElementRef table = document_->getElementById(table_id);
    // No table gives no names, so the caller's comparison fails with a readable message instead of
    // a null access.
    if (!table) return names;
    for (const ElementRef& row : table->get_rows()) {
      names.push_back(row->get_cells().at(0)->get_innerText().str());
    }
    return names;
  }
  std::wstring Key(const wchar_t* host) { return entries_.Host(host); }
  // The cells of each row of the report.
  std::vector<std::vector<std::wstring>> ReportRows() {
    std::vector<std::vector<std::wstring>> texts;
    // Draws the report on a new page. A refused report gives no rows, which fails the caller's
    // comparison.
    if (plugin_.RenderReport(Area()) != kViewWritten) return texts;
    for (const ElementRef& row : document_->getElementById(L"IEFileCacheReport")->get_rows()) {
      texts.push_back(RowTexts(row));
    }
    return texts;
  }
  // A report row of one file left in the cache folder.
  static std::vector<std::wstring> FolderRow(uint64_t bytes, const wchar_t* result) {
    // The count is fixed at 1, since the tests that use this leave one file for each result.
    return {L"Files and folders left in the cache folder", L"1", FormatByteSize(bytes), result};
  }
  // Scans a cache folder of `held` and a 4-byte "free.dat", then erases it
  // while `held` is open without sharing; the erase's result.
  int ScanThenEraseHolding(const std::wstring& held, const char* bytes) {
    // EXPECT throughout, as a function that returns a value can't use ASSERT.
    EXPECT_TRUE(WriteFileBytes(held, bytes));
    EXPECT_TRUE(WriteFileBytes(cache_.Child(L"free.dat"), "free"));
    EXPECT_EQ(Run(false).result, kResultDone);
    // Share mode 0 refuses each further open, whether to read, write or delete. The file is opened
    // only after the scan and closed when the function returns, after the erase has ended, so the
    // caller is free to delete it.
    ScopedHandle in_use(
        CreateFileW(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_TRUE(in_use.IsValid());
    return Run(true).result;
  }
  static std::vector<std::wstring> RowTexts(const ElementRef& row) {
    std::vector<std::wstring> texts;
    for (const ElementRef& cell : row->get_cells()) texts.push_back(cell->get_innerText().str());
    return texts;
  }

  // plugin_ takes the folder's path, a host from entries_ and the address of owner_ when it is
  // built, so these three must stay above it. They are also destroyed after it has waited for its
  // worker.
  UrlCacheEntries entries_;
  TempFolder cache_;
  PluginTestOwner owner_;
  TestedFileCachePlugin plugin_;
  // One event serves all runs of a test and resets only by hand: once set, it is still set for the
  // next run.
  ScopedHandle cancel_{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  RefPtr<IHTMLDocument> document_ = IHTMLDocument::Create();
};

TEST_F(IEFileCachePluginTest, ScanShowsOneRowPerDomainLargestFirst) {
  ASSERT_FALSE(
      entries_.AddFile(L"http://www." + Key(L"mid") + L"/a", std::string(200, 'm')).empty());
  ASSERT_FALSE(entries_.AddFile(L"http://" + Key(L"big") + L"/a", std::string(900, 'b')).empty());
  ASSERT_FALSE(entries_.AddFile(L"http://" + Key(L"big") + L"/b", std::string(100, 'b')).empty());
  ASSERT_FALSE(entries_.AddFile(L"http://" + Key(L"x<i>y<b>") + L"/", "s").empty());
  EXPECT_EQ(plugin_.GetName(), L"Temporary Internet Files");
  EXPECT_EQ(plugin_.RenderDetails(Area()), kViewWrongState);

  PluginTestOwner::Notice scanned = Run(false);
  EXPECT_EQ(scanned.result, kResultDone);
  ElementRef area = Area();
  EXPECT_EQ(plugin_.RenderDetails(area), kViewWritten);
  // The hostile host name is text, not markup.
  ASSERT_EQ(
      RowNames(L"IEFileCacheRows"),
      (std::vector<std::wstring>{Key(L"big"), Key(L"mid"), Key(L"x<i>y<b>"), L"Web sites: 3"}))
      << area->get_innerHTML().str();
  std::vector<ElementRef> rows = document_->getElementById(L"IEFileCacheRows")->get_rows();
  EXPECT_EQ(rows[0]->get_cells()[1]->get_innerText(), L"2");
  // The two files of "big", 900 and 100 bytes, add up to 1000.
  EXPECT_EQ(rows[0]->get_cells()[2]->get_innerText(), L"1.00 KB");
  // Files of all domains together: 2 + 1 + 1.
  EXPECT_EQ(rows[3]->get_cells()[1]->get_innerText(), L"4");
  for (size_t i = 0; i < 3; ++i) {
    // A row's box is the first child of its fourth cell; at(0) throws, and so fails the test, when
    // there is none.
    ElementRef box = rows[i]->get_cells()[3]->get_children().at(0);
    EXPECT_EQ(box->getAttribute(L"cid"), L"cbw" + std::to_wstring(i + 1));
    EXPECT_EQ(box->getAttribute(L"pluginid"), L"IEFileCache");
  }
}

TEST_F(IEFileCachePluginTest, AScanThatFindsNothingSaysSo) {
  // An empty map in the scanned state is a result of its own and is drawn, unlike the details
  // asked for before a scan.
  plugin_.SetDomains({});
  ElementRef area = Area();
  ASSERT_EQ(plugin_.RenderDetails(area), kViewWritten);
  std::wstring html = area->get_innerHTML().str();
  EXPECT_NE(html.find(L"No items were found."), std::wstring::npos) << html;
  EXPECT_NE(html.find(L"Web sites: 0"), std::wstring::npos) << html;
  EXPECT_NE(html.find(L"icon-ok"), std::wstring::npos) << html;
  EXPECT_NE(html.find(L"0 B"), std::wstring::npos) << html;
}

TEST_F(IEFileCachePluginTest, TheWhiteListBoxAddsAndRemovesTheDomainOfItsRow) {
  // The view sorts by size, so box 1 is "large", box 2 "middle" and box 3 "small".
  plugin_.SetDomains(
      {{L"small.qe-wl.example", 1}, {L"large.qe-wl.example", 300}, {L"middle.qe-wl.example", 20}});
  ElementRef area = Area();
  // A page made by hand, so that commands can be sent that no drawn row carries. The span has a
  // checked attribute without being a checkbox, for the refusal further down.
  area->put_innerHTML(L"<input type=checkbox id=control cid=cbw3><span id=other checked=yes>");
  ElementRef box = area->get_children().at(0);
  CDomainList& white = GetWhiteList();

  box->setAttribute(L"checked", L"true");
  EXPECT_EQ(plugin_.OnClick(L"cbw3", box), 0);
  EXPECT_TRUE(white.Contains(L"small.qe-wl.example"));
  // The row comes from the command and only the tick from the box, whose own cid still says
  // "cbw3".
  EXPECT_EQ(plugin_.OnClick(L"cbw1", box), 0);
  EXPECT_TRUE(white.Contains(L"large.qe-wl.example"));
  box->setAttribute(L"checked", L"false");
  EXPECT_EQ(plugin_.OnClick(L"cbwcbw3", box), 0);  // every "cbw" is taken out
  EXPECT_FALSE(white.Contains(L"small.qe-wl.example"));

  box->setAttribute(L"checked", L"true");
  // The commands with 0 leave, once "cbw" is taken out, no plain number from 1 up: nothing, "0",
  // "x2", "-1", " 2", "2x" and "check". They are passed over. Those with 1 are numbers beyond the
  // three domains. 18446744073709551617 is 2^64 + 1, which in 64 bits would wrap to 1 and pick
  // "large"; that domain is already listed, so only the result would tell.
  const struct {
    const wchar_t* command;
    int result;
  } ignored[] = {{L"cbw", 0},   {L"cbw0", 0},  {L"xcbw2", 0}, {L"cbw-1", 0},
                 {L"cbw 2", 0}, {L"cbw2x", 0}, {L"cbw4", 1},  {L"cbw18446744073709551617", 1},
                 {L"check", 0}};
  for (const auto& c : ignored) {
    EXPECT_EQ(plugin_.OnClick(c.command, box), c.result) << c.command;
  }
  EXPECT_FALSE(white.Contains(L"middle.qe-wl.example"));
  EXPECT_FALSE(white.Contains(L"small.qe-wl.example"));
  EXPECT_EQ(plugin_.OnClick(L"cbw2", area->get_children().at(1)), 1);  // not a checkbox
  EXPECT_EQ(plugin_.OnClick(L"cbw2", nullptr), 1);
  EXPECT_FALSE(white.Contains(L"middle.qe-wl.example"));

  // The command and box are good ones for "middle", so the state alone is what refuses the click.
  plugin_.SetState(kErased);
  EXPECT_EQ(plugin_.OnClick(L"cbw2", box), 1);
  EXPECT_FALSE(white.Contains(L"middle.qe-wl.example"));
  // The one domain still listed; "small" was unticked above and "middle" never got on.
  white.Remove(L"large.qe-wl.example");
}

TEST_F(IEFileCachePluginTest, EachBoxShowsWhetherItsDomainIsOnTheWhiteList) {
  plugin_.SetDomains(
      {{L"kept.qe-wl.example", 300}, {L"other.qe-wl.example", 20}, {L"also.qe-wl.example", 1}});
  // The largest and the smallest are listed and the one between isn't, so a box that showed a
  // neighbour's state would be noticed. The names must be on the list before the rows are drawn.
  WhiteListed listed({L"kept.qe-wl.example", L"also.qe-wl.example"});
  ElementRef area = Area();
  ASSERT_EQ(plugin_.RenderDetails(area), kViewWritten);
  std::vector<ElementRef> rows = document_->getElementById(L"IEFileCacheRows")->get_rows();
  ASSERT_EQ(rows.size(), 4u);
  const wchar_t* checked[] = {L"true", L"false", L"true"};
  for (size_t i = 0; i < 3; ++i) {
    ElementRef box = rows[i]->get_cells()[3]->get_children().at(0);
    EXPECT_EQ(box->getAttribute(L"checked").str(), checked[i]) << i;
  }
}

TEST_F(IEFileCachePluginTest, ABoxPutsOnlyADomainNameOnTheWhiteList) {
  // The names taken are made of letters, digits, dots, hyphens and underscores. The others each
  // hold something more: brackets, a blank, a slash, a port, a percent sign or a tab.
  const struct {
    const wchar_t* name;
    bool taken;
  } cases[] = {{L"a-b_c.qe-wl.example", true},  {L"9.qe-wl.example", true},
               {L"x<i>.qe-wl.example", false},  {L"a b.qe-wl.example", false},
               {L"a/b.qe-wl.example", false},   {L"host.qe-wl.example:80", false},
               {L"a%20b.qe-wl.example", false}, {L"a\tb.qe-wl.example", false}};
  for (const auto& c : cases) {
    plugin_.SetDomains({{c.name, 1}});
    ElementRef area = Area();
    // The box starts ticked, as after a user's click. A refused name must untick it again, or the
    // page would show a domain as listed that isn't.
    area->put_innerHTML(L"<input type=checkbox id=control cid=cbw1 checked>");
    ElementRef box = area->get_children().at(0);
    EXPECT_EQ(plugin_.OnClick(L"cbw1", box), c.taken ? 0 : 1) << c.name;
    EXPECT_EQ(GetWhiteList().Contains(c.name), c.taken) << c.name;
    EXPECT_EQ(box->getAttribute(L"checked"), c.taken ? L"true" : L"false") << c.name;
    // For a refused name there is nothing to take off; for the others this undoes the click before
    // the next case.
    GetWhiteList().Remove(c.name);
  }
}

TEST_F(IEFileCachePluginTest, EraseRemovesTheEntriesAndTheWholeFolder) {
  std::wstring page = entries_.AddFile(L"http://" + Key(L"site") + L"/page", std::string(300, 'p'));
  ASSERT_FALSE(page.empty());
  // An entry without a file of its own, so the erase can't rely on finding one.
  ASSERT_TRUE(entries_.AddEntry(L"http://" + Key(L"other") + L"/", NORMAL_CACHE_ENTRY));
  ASSERT_TRUE(CreateDirectoryW(cache_.Child(L"Content.IE5").c_str(), nullptr));
  // Files and a subfolder that belong to no entry, which the scan by domain doesn't show and the
  // sweep of the folder has to take.
  ASSERT_TRUE(WriteFileBytes(cache_.Child(L"Content.IE5\\left.htm"), std::string(50, 'l')));
  ASSERT_TRUE(WriteFileBytes(cache_.Child(L"index.dat"), std::string(10, 'i')));
  owner_.options[L"Owerwrite"] = L"";
  ASSERT_EQ(Run(false).result, kResultDone);
  ASSERT_EQ(plugin_.Domains().size(), 2u);

  PluginTestOwner::Notice erased = Run(true);
  EXPECT_EQ(erased.result, kResultDone);
  EXPECT_EQ(plugin_.GetState(), kErased);
  EXPECT_FALSE(plugin_.rebootNeeded);
  EXPECT_FALSE(UrlCacheEntries::Exists(L"http://" + Key(L"site") + L"/page"));
  EXPECT_FALSE(UrlCacheEntries::Exists(L"http://" + Key(L"other") + L"/"));
  EXPECT_EQ(GetFileAttributesW(page.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetFileAttributesW(cache_.Child(L"Content.IE5").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetFileAttributesW(cache_.Child(L"index.dat").c_str()), INVALID_FILE_ATTRIBUTES);
  // The folder is emptied but stays itself.
  EXPECT_NE(GetFileAttributesW(cache_.path().c_str()), INVALID_FILE_ATTRIBUTES);
  // The two entries, and what the folder erase swept up: two files and the
  // emptied Content.IE5.
  EXPECT_EQ(plugin_.Stats().AllNum, 5);
  // 300 for the page and 50 + 10 for the loose files. The entry without a file and the emptied
  // subfolder add to the number but not to the size.
  EXPECT_EQ(plugin_.Stats().AllSize, 360u);
  EXPECT_EQ(plugin_.Stats().FailedNum, 0);

  ElementRef area = Area();
  ASSERT_EQ(plugin_.RenderReport(area), kViewWritten);
  std::vector<ElementRef> rows = document_->getElementById(L"IEFileCacheReport")->get_rows();
  // Two domains, one row for what the sweep took, and the totals. "site" comes first, as its 300
  // bytes outweigh the other's none.
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0]->get_cells()[0]->get_innerText(), Key(L"site"));
  EXPECT_EQ(rows[0]->get_cells()[3]->get_innerText(), L"Erased");
  EXPECT_EQ(RowTexts(rows[2]),
            (std::vector<std::wstring>{L"Files and folders left in the cache folder", L"3",
                                       FormatByteSize(60), L"Erased"}));
  EXPECT_EQ(RowTexts(rows[3]),
            (std::vector<std::wstring>{L"Web sites: 2", L"5", FormatByteSize(360), L""}));
  EXPECT_EQ(plugin_.OnClick(L"cbw1", area), 1);  // boxes only before the erase
}

// Checks that the report's totals and the statistics come to the same sums when files of entries
// and a loose file lie in the same folders and none may be counted twice.
TEST_F(IEFileCachePluginTest, TheStatisticsOfAnEraseAreTheTotalsOfItsReport) {
  const struct {
    const wchar_t* host;
    const wchar_t* path;
    size_t size;
  } cached[] = {{L"one", L"/a", 10},  {L"one", L"/b", 20}, {L"one", L"/c", 30},
                {L"two", L"/a", 40},  {L"two", L"/b", 50}, {L"three", L"/", 60},
                {L"three", L"/x", 14}};
  // Sets, because WinInet may put several of the files into one cache folder, and the sweep needs
  // each folder once.
  std::set<std::wstring> own_files, folders;
  for (const auto& entry : cached) {
    std::wstring file =
        entries_.AddFile(L"http://" + Key(entry.host) + entry.path, std::string(entry.size, 'c'));
    ASSERT_FALSE(file.empty());
    own_files.insert(file);
    // Cuts the path before its last backslash, so "c:\a\x.dat" gives "c:\a".
    folders.insert(file.substr(0, file.rfind(L'\\')));
  }
  // The folder erase sweeps the cache folders that hold these files, which
  // must hold nothing else.
  std::wstring folder_list;
  for (const std::wstring& folder : folders) {
    std::vector<CString> files;
    ASSERT_TRUE(ListFiles(folder, &files, L"*"));
    // Guards the user's own files: these are real cache folders that the erase empties, so a file
    // that isn't the test's ends the test before anything is deleted.
    for (const CString& file : files) ASSERT_TRUE(own_files.count(file.str())) << file.str();
    folder_list += folder + L"|";
  }
  plugin_.SetCacheFolder(folder_list);
  owner_.options[L"Owerwrite"] = L"1";
  ASSERT_EQ(Run(false).result, kResultDone);
  // A file of no entry, which only the folder erase takes.
  const std::wstring loose = *folders.begin() + L"\\loose.dat";
  // Written after the guard above, which would have stopped at a file it doesn't know.
  ASSERT_TRUE(WriteFileBytes(loose, std::string(26, 'l')));
  own_files.insert(loose);
  ASSERT_EQ(Run(true).result, kResultDone);
  for (const std::wstring& file : own_files) {
    EXPECT_EQ(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES) << file;
  }

  ElementRef area = Area();
  ASSERT_EQ(plugin_.RenderReport(area), kViewWritten);
  std::vector<ElementRef> totals =
      document_->getElementById(L"IEFileCacheReport")->get_rows().back()->get_cells();
  EXPECT_EQ(totals[0]->get_innerText(), L"Web sites: 3");
  // The figures of the last erase, as the statistics window shows them.
  EXPECT_EQ(totals[1]->get_innerText().str(), std::to_wstring(plugin_.Stats().LastNum));
  EXPECT_EQ(totals[2]->get_innerText().str(), FormatByteSize(plugin_.Stats().LastSize));
  // Seven cached files and the loose one. The sizes are 60 for "one", 90 for "two", 74 for "three"
  // and 26 for the loose file, together 250.
  EXPECT_EQ(plugin_.Stats().LastNum, 8);
  EXPECT_EQ(plugin_.Stats().LastSize, 250u);
  EXPECT_EQ(plugin_.Stats().FailedNum, 0);
}

TEST_F(IEFileCachePluginTest, AFailedDomainIsReportedAndCounted) {
  std::wstring locked_url = L"http://" + Key(L"locked") + L"/";
  std::wstring locked = entries_.AddFile(locked_url, std::string(70, 'x'));
  ASSERT_FALSE(locked.empty());
  // Others may still read the file but not write or delete it, so the overwriting asked for below
  // can't happen.
  ScopedHandle lock(CreateFileW(locked.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(lock.IsValid());
  owner_.options[L"Owerwrite"] = L"1";
  ASSERT_EQ(Run(false).result, kResultDone);
  EXPECT_EQ(Run(true).result, kResultErrors);
  // An erase with errors is over all the same, and the report after it names the domain that
  // failed.
  EXPECT_EQ(plugin_.GetState(), kErased);
  EXPECT_TRUE(UrlCacheEntries::Exists(locked_url));
  EXPECT_EQ(plugin_.Stats().LastNum, 0);
  // The failed file is counted here with its 70 bytes and left out of LastNum, so it doesn't pass
  // for erased.
  EXPECT_EQ(plugin_.Stats().FailedNum, 1);
  EXPECT_EQ(plugin_.Stats().FailedSize, 70u);

  ElementRef area = Area();
  ASSERT_EQ(plugin_.RenderReport(area), kViewWritten);
  std::vector<ElementRef> rows = document_->getElementById(L"IEFileCacheReport")->get_rows();
  // The domain and the totals. The test's cache folder is empty, so the sweep adds no row.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]->get_cells()[3]->get_innerText(), L"Failed");
}

TEST_F(IEFileCachePluginTest, OnlyAFileLeftForTheRestartRaisesTheRestartRequest) {
  PendingDeletes pending(cache_.path());
  std::wstring held = cache_.Child(L"held.dat");
  ScanThenEraseHolding(held, "in use");
  EXPECT_TRUE(plugin_.rebootNeeded);
  // The held file alone waits for the restart; "free.dat" was deleted at once and must not be
  // queued.
  EXPECT_EQ(pending.Paths(), std::vector<std::wstring>{held});
  EXPECT_EQ(GetFileAttributesW(cache_.Child(L"free.dat").c_str()), INVALID_FILE_ATTRIBUTES);
  // The report tells the file gone from the one that waits; the statistics
  // count only the one gone.
  EXPECT_EQ(plugin_.Stats().AllNum, 1);
  EXPECT_EQ(plugin_.Stats().AllSize, 4u);
  // The totals row counts both files, 4 + 6 = 10 bytes, while the statistics above leave out the 6
  // that still wait.
  EXPECT_EQ(ReportRows(), (std::vector<std::vector<std::wstring>>{
                              FolderRow(4, L"Erased"),
                              FolderRow(6, L"Erased at the next restart"),
                              {L"Web sites: 0", L"2", FormatByteSize(10), L""}}));

  // The next erase finds only files it can delete.
  DeleteFileW(held.c_str());
  ASSERT_TRUE(WriteFileBytes(cache_.Child(L"again.dat"), "again"));
  ASSERT_EQ(Run(false).result, kResultDone);
  Run(true);
  // The flag speaks for the latest erase, so one that leaves nothing waiting has to clear the
  // earlier request.
  EXPECT_FALSE(plugin_.rebootNeeded);
}

// For a user the system refuses a deletion at restart, as Windows refuses
// one who is no administrator, a locked file of the folder stays: it shows on
// a row of its own that reads Failed, and the erase ends with errors.
TEST_F(IEFileCachePluginTest, AFileThatCanNeitherGoNorWaitForTheRestartFailsTheErase) {
  // The refusal is switched by a free function and would reach later tests, so a destructor lifts
  // it however the block is left.
  struct RefusedRestartDeletion {
    RefusedRestartDeletion() { SetRestartDeletionRefused(true); }
    ~RefusedRestartDeletion() { SetRestartDeletionRefused(false); }
  };
  PendingDeletes pending(cache_.path());
  std::wstring held = cache_.Child(L"index.dat");
  {
    // Lives for the scan and the erase only; the checks after the block run with the refusal
    // lifted.
    RefusedRestartDeletion refused;
    EXPECT_EQ(ScanThenEraseHolding(held, "visited"), kResultErrors);
  }
  EXPECT_FALSE(plugin_.rebootNeeded);
  EXPECT_TRUE(pending.Paths().empty());
  // The handle is closed by now, so the file is still there because nothing deleted it or queued
  // it for later.
  EXPECT_NE(GetFileAttributesW(held.c_str()), INVALID_FILE_ATTRIBUTES);
  // The failed file has a row apart from the erased one, and the totals take in both: 4 + 7 = 11
  // bytes.
  EXPECT_EQ(ReportRows(), (std::vector<std::vector<std::wstring>>{
                              FolderRow(4, L"Erased"),
                              FolderRow(7, L"Failed"),
                              {L"Web sites: 0", L"2", FormatByteSize(11), L""}}));
}

TEST_F(IEFileCachePluginTest, ACancelBeforeTheFolderLeavesItAlone) {
  ASSERT_TRUE(entries_.AddEntry(L"http://" + Key(L"kept") + L"/", NORMAL_CACHE_ENTRY));
  ASSERT_TRUE(WriteFileBytes(cache_.Child(L"kept.dat"), "kept"));
  ASSERT_EQ(Run(false).result, kResultDone);
  // Set only after the scan, which has to finish first. As the event doesn't reset itself, the
  // erase finds it set from its start.
  SetEvent(cancel_.Get());
  EXPECT_EQ(Run(true).result, kResultCancelled);
  // A cancelled erase must not count as done, so the state is still that of the finished scan.
  EXPECT_EQ(plugin_.GetState(), kScanned);
  EXPECT_NE(GetFileAttributesW(cache_.Child(L"kept.dat").c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
