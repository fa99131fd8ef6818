/*
 * Runs the cookie cleaner against real WinInet cookies and checks what it shows, erases and keeps.
 * A test sets lasting cookies on hosts of its own, runs a scan and then an erase through the
 * owner, and reads back the plugin's domain map, the tables it wrote into an HTML document and the
 * cache itself. The subclass drops foreign domains from the scan result, so the erase works on the
 * test's hosts alone. The black and white lists are shared with the plugin and emptied before each
 * test. Tables are read from the current page, so a render has to come before a look at the rows.
 */
#include "cleaners/browsers/ie_cookies_plugin.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <wininet.h>

#include <map>
#include <set>

#include "cleaners/browsers/web_lists.h"
#include "htmlview/html_document.h"
#include "htmlview/html_element.h"
#include "tests/browsers/scoped_web_lists.h"
#include "tests/browsers/url_cache_entries.h"
#include "tests/support/plugin_test_owner.h"
#include "tests/support/temp_folder.h"

namespace {

// Without an expiry date WinInet holds a cookie for the session only and writes no cache entry,
// and the entry is what these tests look for.
constexpr wchar_t kKeptUntil2037[] = L"; expires=Thu, 31 Dec 2037 23:00:00 GMT";

std::wstring UserName() {
  wchar_t name[256] = L"";
  DWORD length = 256;
  // A failed call gives an empty name, and CookieEntry then builds "Cookie:@host/".
  return GetUserNameW(name, &length) ? name : L"";
}

// The cache entry WinInet keeps the cookies of one host (or domain) and path under.
std::wstring CookieEntry(const std::wstring& host_and_path) {
  return L"Cookie:" + UserName() + L"@" + host_and_path;
}

// The cleaner with a scan that keeps only the test's own domains.
class TestedCookiesPlugin : public CIECookiesPlugin {
 public:
  TestedCookiesPlugin(CPluginOwner* owner, std::wstring own_mark)
      : CIECookiesPlugin(owner), mark_(std::move(own_mark)) {}
  // The wait belongs in this destructor: once the base destructor runs, mark_ is gone and a call
  // of Scan no longer reaches the override below.
  ~TestedCookiesPlugin() override { WaitForWorker(); }

  // Lets the real scan run over the whole cache, then drops each domain whose name lacks the mark,
  // so a later erase doesn't meet the user's own cookies. The view is built again from the smaller
  // map, because rows and box numbers go by positions in it. The result handed back is that of the
  // full scan.
  int Scan() override {
    int result = CIECookiesPlugin::Scan();
    std::erase_if(domains,
                  [&](const auto& pair) { return pair.first.find(mark_) == std::wstring::npos; });
    BuildDomainView(domains, view, &CompareDomainsByCount);
    return result;
  }
  const CDomainMap& Domains() const { return domains; }
  const PluginStatistics& Stats() const { return stats; }

 private:
  std::wstring mark_;
};

// Cell texts of one table row, filled by position and named after the details table. The report's
// cells land in the same fields, whatever its columns mean, so a test of the report has to read
// them by place.
struct Row {
  std::wstring name, count, bl, wl, box, result;
};

class IECookiesPluginTest : public testing::Test {
 protected:
  // Host with an empty name gives the part that the names made by Host have in common, which
  // serves as the mark for the scan's filter.
  IECookiesPluginTest() : plugin_(&owner_, entries_.Host(L"")) {
    // Lines left in the shared lists by earlier code would decide this test's rows and erases.
    GetBlackList().lines.clear();
    GetWhiteList().lines.clear();
  }
  ~IECookiesPluginTest() override {
    // The registry outlives the test, so the value goes whether the test passed or not. The result
    // is ignored, as a missing value is fine.
    RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kPluginsKey, L"IECookies");
  }

  std::wstring Key(const wchar_t* name) { return entries_.Host(name); }
  // A cookie kept on disk; its entry goes at the end of the test.
  void SetKept(const std::wstring& url, const std::wstring& cookie, const std::wstring& entry) {
    // The null name tells WinInet that the data holds both name and value, as in "id=1;
    // expires=...". A failed ASSERT leaves only this helper; the calling test goes on with the
    // failure recorded.
    ASSERT_TRUE(InternetSetCookieW(url.c_str(), nullptr, (cookie + kKeptUntil2037).c_str())) << url;
    // Tracked as soon as the cookie is set, so a failure further on in the test still gets it
    // removed.
    entries_.Track(entry);
    ASSERT_TRUE(UrlCacheEntries::Exists(entry)) << entry;
  }
  // One cookie on the root of "www." and the name; its entry.
  std::wstring SetHostCookie(const wchar_t* name) {
    std::wstring host = L"www." + Key(name);
    SetKept(L"http://" + host + L"/", L"id=1", CookieEntry(host + L"/"));
    return CookieEntry(host + L"/");
  }
  PluginTestOwner::Notice Run(bool erase) { return owner_.Run(plugin_, cancel_.Get(), erase); }
  // Each call loads a new page. Tables rendered before are no longer found by their id, though an
  // element still held by a reference lives on.
  ElementRef Area() {
    document_->Load(L"<html><body><div id=DetailsArea></div></body></html>");
    return document_->getElementById(L"DetailsArea");
  }
  // The rows of a table, its totals row last.
  std::vector<Row> Rows(const wchar_t* table_id) {
    std::vector<Row> rows;
    for (const ElementRef& row : document_->getElementById(table_id)->get_rows()) {
      std::vector<ElementRef> cells = row->get_cells();
      Row seen;
      std::wstring* fields[] = {&seen.name, &seen.count, &seen.bl, &seen.wl};
      // Stops at the last cell, so a shorter row leaves its remaining fields empty instead of
      // reading past the end.
      for (size_t i = 0; i < 4 && i < cells.size(); ++i)
        *fields[i] = cells[i]->get_innerText().str();
      // Only a row of five cells has the last column. Its first child, if there is one, is taken
      // for the box, and its cid, such as "cbw1", is the command a click sends.
      if (cells.size() == 5) {
        seen.result = cells[4]->get_innerText().str();
        if (!cells[4]->get_children().empty()) {
          seen.box = cells[4]->get_children()[0]->getAttribute(L"cid").str();
        }
      }
      rows.push_back(seen);
    }
    return rows;
  }
  std::vector<Row> DetailsRows() {
    // EXPECT and not ASSERT, because ASSERT can only stand in a function that returns void.
    EXPECT_EQ(plugin_.RenderDetails(Area()), kViewWritten);
    return Rows(L"IECookiesRows");
  }
  // The view position a box of a row must carry.
  std::wstring BoxOf(const std::wstring& name) {
    // Reads the page as it stands, so DetailsRows must have run before. A name without a row gives
    // an empty string.
    std::vector<Row> rows = Rows(L"IECookiesRows");
    for (const Row& row : rows) {
      if (row.name == name) return row.box;
    }
    return L"";
  }

  // Members are built in this order and destroyed in reverse. plugin_ takes a host from entries_
  // and the address of owner_, so both must stand above it; they also outlast its wait for the
  // worker.
  UrlCacheEntries entries_;
  ScopedWebLists lists_;
  PluginTestOwner owner_;
  TestedCookiesPlugin plugin_;
  // Resets only by hand and starts unset. No test here sets it, so no run is cancelled.
  ScopedHandle cancel_{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  RefPtr<IHTMLDocument> document_ = IHTMLDocument::Create();
};

// Five cookies and one hand-made entry come down to three domains: "host" with two entries,
// "domain" with one and the name with markup in it with one.
TEST_F(IECookiesPluginTest, ScanGroupsTheCookiesOfEachDomainMostFirst) {
  std::wstring host = L"www." + Key(L"host");
  // Two cookies of one host and path share one entry and file; another path has its own.
  SetKept(L"http://" + host + L"/", L"a=1", CookieEntry(host + L"/"));
  SetKept(L"http://" + host + L"/", L"b=2", CookieEntry(host + L"/"));
  SetKept(L"http://" + host + L"/shop/", L"c=3; path=/shop/", CookieEntry(host + L"/shop/"));
  // The page is on "shop." and below /cart/, but the entry is named by the cookie's own domain and
  // path, without the leading dot.
  SetKept(L"http://shop." + Key(L"domain") + L"/cart/x",
          L"d=4; path=/cart; domain=." + Key(L"domain"), CookieEntry(Key(L"domain") + L"/cart"));
  ASSERT_TRUE(InternetSetCookieW((L"http://" + Key(L"session") + L"/").c_str(), nullptr, L"s=5"));
  // A name from the cache is text, not markup.
  ASSERT_TRUE(entries_.AddEntry(CookieEntry(Key(L"x<i>y") + L"/"), COOKIE_CACHE_ENTRY));
  std::wstring file = UrlCacheEntries::LocalFile(CookieEntry(host + L"/"));
  std::string text = ReadFileBytes(file);
  // Both cookies stand in the one file, each name and value on its own line. The count of 2 for
  // this host below therefore means its two paths, not its three cookies.
  EXPECT_NE(text.find("a\n1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("b\n2\n"), std::string::npos) << text;
  EXPECT_EQ(plugin_.GetName(), L"Cookies");
  // Nothing has been scanned yet, so the details are refused.
  EXPECT_EQ(plugin_.RenderDetails(Area()), kViewWrongState);

  ASSERT_EQ(Run(false).result, kResultDone);
  // The session cookie never reached the cache.
  ASSERT_EQ(plugin_.Domains().size(), 3u);
  EXPECT_EQ(plugin_.Domains().at(Key(L"host")).count, 2);
  EXPECT_EQ(plugin_.Domains().at(Key(L"domain")).count, 1);
  EXPECT_EQ(plugin_.Domains().at(Key(L"domain")).items.at(0).url,
            CookieEntry(Key(L"domain") + L"/cart"));
  std::vector<Row> rows = DetailsRows();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].name, Key(L"host"));
  EXPECT_EQ(rows[0].count, L"2");
  EXPECT_EQ(rows[0].bl, L"No");
  EXPECT_EQ(rows[0].wl, L"No");
  // Boxes are numbered from 1 in the order of the view, so the domain with the highest count
  // carries "cbw1".
  EXPECT_EQ(rows[0].box, L"cbw1");
  // Equal counts come in either order.
  EXPECT_EQ((std::set<std::wstring>{rows[1].name, rows[2].name}),
            (std::set<std::wstring>{Key(L"domain"), Key(L"x<i>y")}));
  EXPECT_EQ((std::set<std::wstring>{rows[1].box, rows[2].box}),
            (std::set<std::wstring>{L"cbw2", L"cbw3"}));
  EXPECT_EQ(rows[3].name, L"Web sites: 3, black-listed: 0");
}

// Each of four domains stands for one way of being listed, and the whole round of set, scan, erase
// and report runs once with the option on and once with it off.
TEST_F(IECookiesPluginTest, ListsDecideTheRowsAndTheEraseForEachOption) {
  struct Case {
    const wchar_t* name;
    const wchar_t* bl;
    const wchar_t* wl;
    bool erased_when_on;
    bool erased_when_off;
    int flag_after_erase;
  };
  // The "both" case is the subtle one: its row reads black-listed only, yet the erase flags it as
  // white-listed and keeps it under either option.
  const Case cases[] = {
      {L"black", L"Yes", L"No", true, true, kBlackListed},
      {L"white", L"No", L"Yes", false, false, kWhiteListed},
      {L"both", L"Yes", L"No", false, false, kWhiteListed},
      {L"neither", L"No", L"No", false, true, kOnNoList},
  };
  // Written out of order: a listed domain is found wherever its line stands.
  TempFolder folder;
  auto line = [&](const wchar_t* name) {
    std::wstring key = Key(name);
    // Copies character by character into narrow ones, which is right for ASCII names only.
    return std::string(key.begin(), key.end()) + "\r\n";
  };
  ASSERT_TRUE(ScopedWebLists::ReadFrom(GetBlackList(), folder.Child(L"black.txt"),
                                       line(L"both") + line(L"black")));
  ASSERT_TRUE(ScopedWebLists::ReadFrom(GetWhiteList(), folder.Child(L"white.txt"),
                                       line(L"white") + line(L"both")));
  for (bool only_black_listed : {true, false}) {
    std::map<std::wstring, std::wstring> entry_of;
    std::map<std::wstring, std::string> text_of;
    for (const Case& c : cases) {
      entry_of[c.name] = SetHostCookie(c.name);
      text_of[c.name] = ReadFileBytes(UrlCacheEntries::LocalFile(entry_of[c.name]));
    }
    ASSERT_EQ(Run(false).result, kResultDone);
    std::vector<Row> rows = DetailsRows();
    ASSERT_EQ(rows.size(), 5u);
    // Black-listed rows first, each box carrying its domain's view position.
    for (size_t i = 0; i < 4; ++i) {
      const Case* c = nullptr;
      // Keeps the last case whose name fits. The names differ, so no more than one can, and a row
      // of no case leaves c null for the check below.
      for (const Case& each : cases) c = rows[i].name == Key(each.name) ? &each : c;
      ASSERT_TRUE(c) << rows[i].name;
      EXPECT_EQ(rows[i].bl, c->bl) << c->name;
      EXPECT_EQ(rows[i].wl, c->wl) << c->name;
      EXPECT_EQ(rows[i].bl, i < 2 ? L"Yes" : L"No") << i;
    }
    // "black" and "both" make the two here. The report further down counts one, since "both" isn't
    // erased.
    EXPECT_EQ(rows[4].name, L"Web sites: 4, black-listed: 2");
    std::set<std::wstring> boxes;
    for (size_t i = 0; i < 4; ++i) boxes.insert(rows[i].box);
    EXPECT_EQ(boxes, (std::set<std::wstring>{L"cbw1", L"cbw2", L"cbw3", L"cbw4"}));

    // An empty text switches the option off. It is set between scan and erase, so the rows checked
    // above don't hang on this round's value.
    owner_.options[L"DeleteBlListOnly"] = only_black_listed ? L"1" : L"";
    // LastNum is compared with this round's count below, so the figures of the first round mustn't
    // be carried into the second.
    plugin_.ResetLast();
    ASSERT_EQ(Run(true).result, kResultDone);
    size_t erased = 0;
    for (const Case& c : cases) {
      bool should_go = only_black_listed ? c.erased_when_on : c.erased_when_off;
      const CDomainEntry& domain = plugin_.Domains().at(Key(c.name));
      EXPECT_EQ(domain.state, should_go ? kDomainErased : kDomainKeep) << c.name;
      EXPECT_EQ(domain.listFlag, c.flag_after_erase) << c.name;
      EXPECT_EQ(UrlCacheEntries::Exists(entry_of[c.name]), !should_go) << c.name;
      if (!should_go) {
        // A kept domain's file is as it was.
        EXPECT_EQ(ReadFileBytes(UrlCacheEntries::LocalFile(entry_of[c.name])), text_of[c.name]);
      }
      erased += should_go ? 1 : 0;
      // Takes away the kept entries too, so the next round starts from cookies set anew. For an
      // erased one the call just fails.
      DeleteUrlCacheEntryW(entry_of[c.name].c_str());
    }
    ASSERT_EQ(plugin_.RenderReport(Area()), kViewWritten);
    std::vector<Row> report = Rows(L"IECookiesReport");
    // One row for each erased domain and the totals row: 2 rows with the option on ("black"), 3
    // with it off ("black" and "neither").
    ASSERT_EQ(report.size(), erased + 1) << only_black_listed;
    for (const Row& row : report) {
      // The report's second and third columns are the lists.
      if (row.name == Key(L"black")) {
        EXPECT_EQ(row.count + row.bl, L"YesNo");
      } else if (row.name == Key(L"neither")) {
        EXPECT_EQ(row.count + row.bl, L"NoNo");
      }
    }
    EXPECT_EQ(report.back().name, L"Web sites: " + std::to_wstring(erased) + L", black-listed: 1");
    EXPECT_EQ(plugin_.Stats().LastNum, static_cast<int>(erased));
  }
}

TEST_F(IECookiesPluginTest, EraseOverwritesTheCookieFileFirstOnlyWithTheOption) {
  for (bool overwrite : {false, true}) {
    std::wstring entry = SetHostCookie(overwrite ? L"over" : L"plain");
    std::wstring file = UrlCacheEntries::LocalFile(entry);
    ASSERT_FALSE(file.empty());
    std::string original = ReadFileBytes(file);
    // A reader that lets others write and delete sees what the erase left.
    ScopedHandle reader(CreateFileW(file.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(reader.IsValid());
    owner_.options[L"Owerwrite"] = overwrite ? L"1" : L"";
    ASSERT_EQ(Run(false).result, kResultDone);
    ASSERT_EQ(Run(true).result, kResultDone);
    // Starts as zero bytes, so a file that was cut short also differs from the original.
    std::string seen(original.size(), '\0');
    DWORD read = 0;
    ASSERT_TRUE(
        ReadFile(reader.Get(), seen.data(), static_cast<DWORD>(seen.size()), &read, nullptr));
    EXPECT_EQ(seen == original, !overwrite) << overwrite;
    // While a handle is open a deleted file's name can linger, so the reader closes before the
    // file is looked for.
    reader.Reset();
    EXPECT_FALSE(UrlCacheEntries::Exists(entry));
    EXPECT_EQ(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES) << overwrite;
  }
}

TEST_F(IECookiesPluginTest, ACookieFileThatCannotBeOverwrittenFailsItsDomain) {
  std::wstring locked = SetHostCookie(L"locked");
  // Sharing for reading alone shuts out writing and deleting for as long as this handle is open,
  // which covers both runs below.
  ScopedHandle lock(CreateFileW(UrlCacheEntries::LocalFile(locked).c_str(), GENERIC_READ,
                                FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(lock.IsValid());
  owner_.options[L"Owerwrite"] = L"1";
  ASSERT_EQ(Run(false).result, kResultDone);
  EXPECT_EQ(Run(true).result, kResultErrors);
  // The entry must outlast the failure, or the cookie file would stay behind with nothing in the
  // cache naming it.
  EXPECT_TRUE(UrlCacheEntries::Exists(locked));
  EXPECT_EQ(plugin_.Stats().FailedNum, 1);
  ASSERT_EQ(plugin_.RenderReport(Area()), kViewWritten);
  std::vector<Row> report = Rows(L"IECookiesReport");
  ASSERT_EQ(report.size(), 2u);
  EXPECT_EQ(report[0].name, Key(L"locked"));
  EXPECT_EQ(report[0].result, L"Failed");
}

TEST_F(IECookiesPluginTest, AWhiteListThatCannotBeReadKeepsEveryCookie) {
  std::wstring kept = SetHostCookie(L"unread");
  ASSERT_EQ(Run(false).result, kResultDone);
  // Set after the scan, so the erase is the first to meet the failure. No line names this domain;
  // it stays because the list can't say whether it should.
  GetWhiteList().unreadable = true;
  EXPECT_EQ(Run(true).result, kResultErrors);
  EXPECT_TRUE(UrlCacheEntries::Exists(kept));
  EXPECT_EQ(plugin_.Stats().LastNum, 0);
  EXPECT_EQ(plugin_.Stats().FailedNum, 1);
  EXPECT_EQ(plugin_.Stats().FailedSize, plugin_.Domains().at(Key(L"unread")).size);
  // Keeps the comparison above from passing on two zeros.
  EXPECT_NE(plugin_.Stats().FailedSize, 0u);
  ASSERT_EQ(plugin_.RenderReport(Area()), kViewWritten);
  std::vector<Row> report = Rows(L"IECookiesReport");
  ASSERT_EQ(report.size(), 2u);
  EXPECT_EQ(report[0].name, Key(L"unread"));
  EXPECT_EQ(report[0].result, L"Failed");
}

// White-list lines as people write them: an international name, a leading
// dot and a trailing blank keep their sites' cookies.
TEST_F(IECookiesPluginTest, WhiteListLinesAsPeopleWriteThemKeepTheirSites) {
  const std::wstring kept[] = {SetHostCookie(L"xn--bcher-kva"), SetHostCookie(L"dot"),
                               SetHostCookie(L"space")};
  std::wstring gone = SetHostCookie(L"gone");
  // The first line is the Unicode form, with a capital, of the host set as "xn--bcher-kva", so a
  // match has to bridge both spelling and case. The other two differ from their hosts by the dot
  // and the blank.
  GetWhiteList().lines = {L"B\u00FCcher" + Key(L""), L"." + Key(L"dot"), Key(L"space") + L" "};
  ASSERT_EQ(Run(false).result, kResultDone);
  std::map<std::wstring, std::wstring> white;
  // The totals row goes into the map as well, under its own text, which no lookup below uses.
  for (const Row& row : DetailsRows()) white[row.name] = row.wl;
  for (const wchar_t* name : {L"xn--bcher-kva", L"dot", L"space"}) {
    EXPECT_EQ(white[Key(name)], L"Yes") << name;
  }
  EXPECT_EQ(white[Key(L"gone")], L"No");
  ASSERT_EQ(Run(true).result, kResultDone);
  for (const std::wstring& entry : kept) EXPECT_TRUE(UrlCacheEntries::Exists(entry)) << entry;
  EXPECT_FALSE(UrlCacheEntries::Exists(gone));
}

TEST_F(IECookiesPluginTest, ATickedBoxKeepsItsDomainAtTheNextErase) {
  std::wstring kept = SetHostCookie(L"ticked");
  std::wstring gone = SetHostCookie(L"unticked");
  ASSERT_EQ(Run(false).result, kResultDone);
  ASSERT_EQ(DetailsRows().size(), 3u);
  std::wstring command = BoxOf(Key(L"ticked"));
  ElementRef box = document_->getElementById(L"IECookiesRows")
                       ->get_rows()
                       .at(command == L"cbw1" ? 0 : 1)
                       ->get_cells()
                       .at(4)
                       ->get_children()
                       .at(0);
  ASSERT_EQ(box->getAttribute(L"cid"), command);
  box->setAttribute(L"checked", L"true");
  EXPECT_EQ(plugin_.OnClick(command, box), 0);
  EXPECT_TRUE(GetWhiteList().Contains(Key(L"ticked")));
  // Draws the rows on a new page, where the Yes checked next can only come from the list. The box
  // stays the element of the old page.
  EXPECT_EQ(DetailsRows().size(), 3u);
  EXPECT_EQ(Rows(L"IECookiesRows")[command == L"cbw1" ? 0 : 1].wl, L"Yes");

  ASSERT_EQ(Run(true).result, kResultDone);
  EXPECT_TRUE(UrlCacheEntries::Exists(kept));
  EXPECT_FALSE(UrlCacheEntries::Exists(gone));
  EXPECT_EQ(plugin_.OnClick(command, box), 1);  // boxes only before the erase
}

TEST_F(IECookiesPluginTest, ATickShowsInItsRowAtOnce) {
  SetHostCookie(L"ticked");
  ASSERT_EQ(Run(false).result, kResultDone);
  ASSERT_EQ(DetailsRows().size(), 2u);
  ElementRef box = document_->getElementById(L"IECookiesRows")
                       ->get_rows()
                       .at(0)
                       ->get_cells()
                       .at(4)
                       ->get_children()
                       .at(0);
  // Ticks and unticks the same box. The rows are read without another render, which would show the
  // list's state even if the click had left the old row as it was.
  for (const auto& [checked, shown] : {std::pair{L"true", L"Yes"}, std::pair{L"false", L"No"}}) {
    box->setAttribute(L"checked", checked);
    EXPECT_EQ(plugin_.OnClick(BoxOf(Key(L"ticked")), box), 0);
    EXPECT_EQ(Rows(L"IECookiesRows")[0].wl, shown);  // the same page, not drawn anew
  }
}

TEST_F(IECookiesPluginTest, AnEraseThatKeepsEverythingReportsNothing) {
  std::wstring kept = SetHostCookie(L"unlisted");
  // The domain is on no list, so with this option the erase has nothing to take. That still ends
  // as done, not as an error.
  owner_.options[L"DeleteBlListOnly"] = L"1";
  ASSERT_EQ(Run(false).result, kResultDone);
  ASSERT_EQ(Run(true).result, kResultDone);
  EXPECT_TRUE(UrlCacheEntries::Exists(kept));
  EXPECT_EQ(plugin_.Stats().LastNum, 0);
  ElementRef area = Area();
  ASSERT_EQ(plugin_.RenderReport(area), kViewWritten);
  std::vector<Row> report = Rows(L"IECookiesReport");
  // Only the totals row is left.
  ASSERT_EQ(report.size(), 1u) << area->get_innerHTML().str();
  EXPECT_EQ(report[0].name, L"Web sites: 0, black-listed: 0");
}

}  // namespace
