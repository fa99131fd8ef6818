/*
 * Puts visits of its own into the WinInet URL cache and runs the history cleaner over them, from
 * scan through details to erase and report. The plugin is subclassed so that its folder is a
 * temporary one and its scan results keep only hosts bearing the test's mark, which shuts out
 * whatever else the user's cache holds. Expected dates are computed from UTC file times by small
 * helpers and compared with the rendered text in local time. Details need a finished scan, and the
 * report needs a finished erase.
 */
#include "cleaners/browsers/ie_history_plugin.h"

#include <gtest/gtest.h>
#include <oleauto.h>
#include <windows.h>
#include <wininet.h>

#include <cwchar>

#include "cleaners/browsers/visit_dates.h"
#include "cleaners/browsers/web_lists.h"
#include "htmlview/html_document.h"
#include "htmlview/html_element.h"
#include "services/byte_size.h"
#include "tests/browsers/scoped_web_lists.h"
#include "tests/browsers/url_cache_entries.h"
#include "tests/support/pending_renames.h"
#include "tests/support/plugin_test_owner.h"
#include "tests/support/temp_folder.h"

namespace {

FILETIME UtcTime(WORD year, WORD month, WORD day, WORD hour, WORD minute) {
  // The third field is the weekday, which SystemTimeToFileTime ignores, so 0 serves for any date.
  SYSTEMTIME time = {year, month, 0, day, hour, minute, 0, 0};
  FILETIME file_time = {};
  SystemTimeToFileTime(&time, &file_time);
  return file_time;
}

SYSTEMTIME LocalTime(const FILETIME& utc) {
  FILETIME local = {};
  SYSTEMTIME time = {};
  // Applies the offset in force now, not the one on the given date, so a January time converted in
  // summer can be an hour away from that day's wall clock.
  FileTimeToLocalFileTime(&utc, &local);
  FileTimeToSystemTime(&local, &time);
  return time;
}

// "05-Jan-06 14:07" of a local time.
std::wstring ReportForm(const SYSTEMTIME& time) {
  static const wchar_t* const kMonths[] = {L"Jan", L"Feb", L"Mar", L"Apr", L"May", L"Jun",
                                           L"Jul", L"Aug", L"Sep", L"Oct", L"Nov", L"Dec"};
  wchar_t text[32];
  // Months run from 1 to 12, hence the minus one. The year keeps two digits: 2006 % 100 is 6,
  // printed as 06.
  swprintf(text, 32, L"%02u-%ls-%02u %02u:%02u", time.wDay, kMonths[time.wMonth - 1],
           time.wYear % 100, time.wHour, time.wMinute);
  return text;
}

// The local time a details date text stands for, read back in the user's locale.
bool ReadDetailsForm(const std::wstring& text, SYSTEMTIME* time) {
  DATE date = 0;
  std::wstring copy = text;
  // The time is filled in only if the text parses; callers must check the result before using it.
  return SUCCEEDED(VarDateFromStr(copy.data(), LANG_USER_DEFAULT, 0, &date)) &&
         VariantTimeToSystemTime(date, time);
}

// Leaves out the weekday as well as the seconds: a converted time carries its real weekday, while
// a SYSTEMTIME written by hand in a test has 0 there.
bool SameMinute(const SYSTEMTIME& a, const SYSTEMTIME& b) {
  return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay && a.wHour == b.wHour &&
         a.wMinute == b.wMinute;
}

// The cleaner with its History folder in a folder of the test's own, and a
// scan that keeps only the test's own domains.
class TestedHistoryPlugin : public CIEHistoryPlugin {
 public:
  TestedHistoryPlugin(CPluginOwner* owner, std::wstring folder, std::wstring own_mark)
      : CIEHistoryPlugin(owner), folder_(std::move(folder)), mark_(std::move(own_mark)) {}
  // The wait belongs here, while folder_, mark_ and the overrides still exist. Once the base
  // destructor runs, virtual calls no longer reach this class.
  ~TestedHistoryPlugin() override { WaitForWorker(); }

  int Scan() override {
    int result = CIEHistoryPlugin::Scan();
    std::erase_if(domains,
                  [&](const auto& pair) { return pair.first.find(mark_) == std::wstring::npos; });
    // The view was built before the foreign domains were removed, so it is built again from the
    // rest. An empty view stays empty, which lets a test see that a cancelled scan produced none.
    if (!view.empty()) BuildDomainView(domains, view, &CompareDomainsByHits);
    return result;
  }
  const CDomainMap& Domains() const { return domains; }
  size_t ViewSize() const { return view.size(); }

 protected:
  // Keeps the erase, which overwrites files, inside the test's folder and away from the user's
  // real history.
  bool FindHistoryFolder(CString* folder) override {
    *folder = folder_;
    return true;
  }

 private:
  std::wstring folder_;
  std::wstring mark_;
};

// One table row as text. In last, a details row gives the cid of its check box and a report row
// gives the outcome.
struct Row {
  std::wstring name, hits, date, last;
};

// A history of the test's own, committed as Internet Explorer would.
class IEHistoryPluginTest : public testing::Test {
 protected:
  // entries_, folder_ and owner_ are declared above plugin_ and so are ready when it is built from
  // them. The mark has to be part of each host name the tests use, or Scan would drop that domain.
  IEHistoryPluginTest() : plugin_(&owner_, folder_.path(), entries_.Host(L"")) {}
  ~IEHistoryPluginTest() override {
    // Deletes a value under the key, not the key itself. The result is ignored, so it does not
    // matter if the value was never written.
    RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kPluginsKey, L"IEHistory");
  }

  std::wstring Key(const wchar_t* name) { return entries_.Host(name); }
  // "Visited: <user>@http://www.<name>/<page>" with its visits.
  std::wstring Visit(const wchar_t* name, const wchar_t* page, DWORD hits, FILETIME last) {
    std::wstring url = L"Visited: user@http://www." + Key(name) + L"/" + page;
    EXPECT_TRUE(entries_.AddEntry(url, URLHISTORY_CACHE_ENTRY)) << url;
    EXPECT_TRUE(entries_.SetHitsAndAccess(url, hits, last)) << url;
    return url;
  }
  PluginTestOwner::Notice RunPlugin(bool erase) {
    return owner_.Run(plugin_, cancel_.Get(), erase);
  }
  ElementRef Area() {
    document_->Load(L"<html><body><div id=DetailsArea></div></body></html>");
    return document_->getElementById(L"DetailsArea");
  }
  std::vector<Row> Rows(const wchar_t* table_id) {
    std::vector<Row> rows;
    ElementRef table = document_->getElementById(table_id);
    if (!table) return rows;
    for (const ElementRef& row : table->get_rows()) {
      std::vector<ElementRef> cells = row->get_cells();
      Row seen;
      std::wstring* fields[] = {&seen.name, &seen.hits, &seen.date};
      // Rows with fewer cells, such as the total, leave the remaining fields empty.
      for (size_t i = 0; i < 3 && i < cells.size(); ++i)
        *fields[i] = cells[i]->get_innerText().str();
      if (cells.size() > 3) {
        std::vector<ElementRef> children = cells[3]->get_children();
        seen.last = children.empty() || children[0]->get_tagName() != L"INPUT"
                        ? cells[3]->get_innerText().str()
                        : children[0]->getAttribute(L"cid").str();
      }
      rows.push_back(seen);
    }
    return rows;
  }
  std::vector<Row> DetailsRows() {
    EXPECT_EQ(plugin_.RenderDetails(Area()), kViewWritten);
    return Rows(L"IEHistoryRows");
  }
  std::vector<Row> ReportRows() {
    EXPECT_EQ(plugin_.RenderReport(Area()), kViewWritten);
    return Rows(L"IEHistoryReport");
  }

  UrlCacheEntries entries_;
  TempFolder folder_;
  PluginTestOwner owner_;
  TestedHistoryPlugin plugin_;
  ScopedHandle cancel_{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  RefPtr<IHTMLDocument> document_ = IHTMLDocument::Create();
};

TEST_F(IEHistoryPluginTest, ScanShowsTheMostVisitedFirstWithTheirLatestVisit) {
  const FILETIME earlier = UtcTime(2006, 1, 5, 14, 7), later = UtcTime(2006, 3, 9, 8, 30);
  // Two pages of one host merge into one row: 3 + 4 hits make 7, and the later of the two dates
  // wins although its page has fewer hits.
  Visit(L"twice", L"one.htm", 3, later);
  Visit(L"twice", L"two.htm", 4, earlier);
  Visit(L"most", L"", 10, earlier);
  Visit(L"once", L"a.htm", 1, earlier);
  Visit(L"x<i>y", L"", 2, earlier);
  EXPECT_EQ(plugin_.GetName(), L"Browsing History");
  EXPECT_EQ(plugin_.RenderDetails(Area()), kViewWrongState);
  // No rows exist before the scan, so the click is answered with 1; a click that is carried out
  // returns 0.
  EXPECT_EQ(plugin_.OnClick(L"cbw1", Area()), 1);

  ASSERT_EQ(RunPlugin(false).result, kResultDone);
  std::vector<Row> rows = DetailsRows();
  ASSERT_EQ(rows.size(), 5u);
  const struct {
    const wchar_t* name;
    const wchar_t* hits;
    FILETIME last;
  } expected[] = {{L"most", L"10", earlier},
                  {L"twice", L"7", later},
                  {L"x<i>y", L"2", earlier},
                  {L"once", L"1", earlier}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(rows[i].name, Key(expected[i].name)) << i;
    EXPECT_EQ(rows[i].hits, expected[i].hits) << i;
    SYSTEMTIME shown = {};
    ASSERT_TRUE(ReadDetailsForm(rows[i].date, &shown)) << rows[i].date;
    EXPECT_TRUE(SameMinute(shown, LocalTime(expected[i].last))) << rows[i].date;
    // Box ids count from 1 in display order, so cbw1 is the most visited host.
    EXPECT_EQ(rows[i].last, L"cbw" + std::to_wstring(i + 1));
  }
  EXPECT_EQ(rows[4].name, L"Web sites: 4");

  ASSERT_EQ(RunPlugin(true).result, kResultDone);
  std::vector<Row> report = ReportRows();
  ASSERT_EQ(report.size(), 5u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(report[i].name, Key(expected[i].name)) << i;
    EXPECT_EQ(report[i].hits, expected[i].hits) << i;
    EXPECT_EQ(report[i].date, ReportForm(LocalTime(expected[i].last))) << i;
    EXPECT_EQ(report[i].last, L"Erased") << i;
  }
  EXPECT_EQ(report[4].name, L"Web sites: 4");
}

// In a zone one hour ahead of UTC, a visit at 23:30 UTC on New Year's Eve
// was made on New Year's Day. The zone is the process's from its start: a
// test entry of its own runs this with TZ=Etc/GMT-1.
TEST_F(IEHistoryPluginTest, AVisitOnNewYearsEveInUtcShowsOnNewYearsDayAnHourAhead) {
  TIME_ZONE_INFORMATION zone = {};
  GetTimeZoneInformation(&zone);
  // Bias is in minutes and is added to local time to get UTC, so a zone one hour ahead has -60.
  // There 23:30 becomes 00:30 of the next day, month and year.
  if (zone.Bias != -60) GTEST_SKIP() << "runs in a zone one hour ahead of UTC";
  Visit(L"newyear", L"", 1, UtcTime(2025, 12, 31, 23, 30));
  ASSERT_EQ(RunPlugin(false).result, kResultDone);
  std::vector<Row> rows = DetailsRows();
  ASSERT_EQ(rows.size(), 2u);
  SYSTEMTIME shown = {};
  ASSERT_TRUE(ReadDetailsForm(rows[0].date, &shown)) << rows[0].date;
  const SYSTEMTIME new_year = {2026, 1, 0, 1, 0, 30, 0, 0};
  EXPECT_TRUE(SameMinute(shown, new_year)) << rows[0].date;
  ASSERT_EQ(RunPlugin(true).result, kResultDone);
  rows = ReportRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].date, L"01-Jan-26 00:30");
}

TEST_F(IEHistoryPluginTest, EraseRemovesEveryDomainAndOverwritesTheWholeFolder) {
  ScopedWebLists lists;
  GetWhiteList().Add(Key(L"white"));
  std::wstring white = Visit(L"white", L"", 2, UtcTime(2020, 1, 1, 0, 0));
  std::wstring other = Visit(L"other", L"", 1, UtcTime(2020, 1, 1, 0, 0));
  PendingDeletes pending(folder_.path());
  ASSERT_TRUE(CreateDirectoryW(folder_.Child(L"History.IE5").c_str(), nullptr));
  std::wstring held = folder_.Child(L"History.IE5\\index.dat");
  std::wstring page = folder_.Child(L"History.IE5\\page.dat");
  ASSERT_TRUE(WriteFileBytes(held, "held by the cache"));
  ASSERT_TRUE(WriteFileBytes(page, std::string(64, 'p')));
  owner_.options[L"Owerwrite"] = L"";
  ASSERT_EQ(RunPlugin(false).result, kResultDone);
  {
    // As WinInet holds its index: the overwrite is refused.
    ScopedHandle in_use(
        CreateFileW(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(in_use.IsValid());
    // Sharing read, write and delete lets the plugin overwrite and remove the file while this
    // handle stays open. Reading through it afterwards shows the bytes that were left in the file
    // just before it was deleted.
    ScopedHandle reader(CreateFileW(page.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(reader.IsValid());
    ASSERT_EQ(RunPlugin(true).result, kResultDone);
    std::string seen(64, '\0');
    DWORD read = 0;
    ASSERT_TRUE(ReadFile(reader.Get(), seen.data(), 64, &read, nullptr));
    EXPECT_EQ(seen, std::string(64, '\xFF'));  // overwritten whatever the option says
  }
  EXPECT_FALSE(UrlCacheEntries::Exists(white));
  EXPECT_FALSE(UrlCacheEntries::Exists(other));
  EXPECT_TRUE(plugin_.rebootNeeded);
  EXPECT_EQ(pending.Paths(), std::vector<std::wstring>{held});
  // Checked after the block, since a deleted file's name can last until its last handle is closed.
  EXPECT_EQ(GetFileAttributesW(page.c_str()), INVALID_FILE_ATTRIBUTES);
  std::vector<Row> report = ReportRows();
  ASSERT_EQ(report.size(), 5u);
  EXPECT_EQ(report[0].name, Key(L"white"));
  EXPECT_EQ(report[0].last, L"Erased");
  // The folder's files: the one gone, and the one that waits for the restart.
  EXPECT_EQ(report[2].name, L"Files and folders of the History folder: 1, " + FormatByteSize(64));
  EXPECT_EQ(report[2].last, L"Erased");
  // The 17 bytes are the length of "held by the cache". The file still exists, so it gets its own
  // row apart from the 64 bytes already gone.
  EXPECT_EQ(report[3].name, L"Files and folders of the History folder: 1, " + FormatByteSize(17));
  EXPECT_EQ(report[3].last, L"Erased at the next restart");
  EXPECT_EQ(report[4].name, L"Web sites: 2");
  // The two domains' entries and the file gone.
  EXPECT_EQ(plugin_.GetStatistics().LastNum, 3);

  // The boxes still act after the erase.
  ElementRef area = Area();
  // The white host has 2 hits and the other 1, so cbw2 stands for the other. A checked box puts
  // its host on the white list.
  area->put_innerHTML(L"<input type=checkbox id=control cid=cbw2 checked>");
  EXPECT_EQ(plugin_.OnClick(L"cbw2", area->get_children().at(0)), 0);
  EXPECT_TRUE(GetWhiteList().Contains(Key(L"other")));
}

TEST_F(IEHistoryPluginTest, ACancelSeenAfterTheEnumerationLeavesItUnscanned) {
  Visit(L"cancelled", L"", 1, UtcTime(2020, 1, 1, 0, 0));
  SetEvent(cancel_.Get());
  EXPECT_EQ(RunPlugin(false).result, kResultCancelled);
  EXPECT_EQ(plugin_.GetState(), kNotScanned);
  // The entry is in the cache, so a view built despite the cancel would have one row.
  EXPECT_EQ(plugin_.ViewSize(), 0u);
}

TEST(VisitDates, ATimeNoCalendarHoldsShowsAsInvalidInBothForms) {
  // FileTimeToSystemTime rejects values with the top bit set, and this one has all 64 set.
  const FILETIME beyond = {0xFFFFFFFFu, 0xFFFFFFFFu};
  EXPECT_EQ(DetailsDateText(beyond), L"Invalid DateTime");
  EXPECT_EQ(ReportDateText(beyond), L"Invalid DateTime");
}

}  // namespace
