/*
 * Runs the cache scans and the erase against the user's real WinInet cache. Tests commit entries
 * under hosts of their own, collect them in a domain map by a scan or by hand, mark domains to be
 * erased, and then compare the map's states, the statistics, the log and what is left in the
 * cache. Since the scans also return entries that are not the test's, a scanned map has to be cut
 * down to the test's own domains before it is passed to an erase. The reporter stands in for the
 * user interface and makes polling and cancelling countable.
 */
#include "cleaners/browsers/url_cache.h"

#include <gtest/gtest.h>
#include <shlobj.h>
#include <windows.h>
#include <wininet.h>

#include <fstream>
#include <sstream>

#include "engine/progress_reporter.h"
#include "engine/stats_sink.h"
#include "framework/scoped_handle.h"
#include "services/log.h"
#include "tests/browsers/url_cache_entries.h"
#include "tests/support/temp_folder.h"

namespace {

// Counts the polls and the reports; cancelled when told.
class CountingReporter : public CProgressReporter {
 public:
  // The answer to IsCancelled is fixed for the object's life, so a cancelled reporter stops the
  // work at its very first poll.
  explicit CountingReporter(bool cancelled)
      : CProgressReporter(nullptr, nullptr, nullptr), cancelled_(cancelled) {}
  bool Report(const wchar_t* text, int step, int step_count) override {
    texts.push_back(text);
    EXPECT_EQ(step, -1);
    EXPECT_EQ(step_count, -1);
    return true;
  }
  bool IsCancelled() override {
    ++polls;
    return cancelled_;
  }

  int polls = 0;
  std::vector<std::wstring> texts;

 private:
  bool cancelled_;
};

// Takes the high half first, the reverse of FILETIME's own order, so Time(0, 1) is the smallest
// time above zero.
FILETIME Time(DWORD high, DWORD low) { return FILETIME{low, high}; }

// Gives an empty string when the log cannot be opened, so a missing log mentions nothing.
std::string LogText() {
  std::ifstream file(kLogFileName, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Each character is narrowed to one byte, so the search is meaningful only for ASCII text.
bool LogMentions(const std::wstring& text) {
  return LogText().find(std::string(text.begin(), text.end())) != std::string::npos;
}

// Keeps only the domains this test made, so an erase touches nothing else.
void KeepOwnDomains(CDomainMap& map, const UrlCacheEntries& entries) {
  // An empty name gives just the common tail, such as ".qe1234-1.example", which is part of every
  // host this object makes.
  std::wstring mark = entries.Host(L"");
  std::erase_if(map, [&](const auto& pair) { return pair.first.find(mark) == std::wstring::npos; });
}

class UrlCacheTest : public testing::Test {
 protected:
  std::wstring Url(const wchar_t* host, const wchar_t* path) {
    return L"http://" + entries_.Host(host) + path;
  }
  std::wstring Key(const wchar_t* host) { return entries_.Host(host); }
  // Scans the files, keeps this test's domains and marks one to be erased.
  CDomainMap ScanToErase(const wchar_t* host) {
    CDomainMap map;
    EXPECT_EQ(ScanIECache(map, nullptr), kCacheScanned);
    KeepOwnDomains(map, entries_);
    // at() throws when the scan did not find the host, so a test cannot go on with a domain that
    // is missing.
    map.at(Key(host)).state = kDomainToErase;
    return map;
  }

  UrlCacheEntries entries_;
};

TEST_F(UrlCacheTest, ScanGroupsEachKindByDomain) {
  std::wstring a1 = Url(L"www.a", L"/one.htm"), a2 = Url(L"a", L"/two.png");
  std::wstring b = Url(L"b", L"/x"), c = Url(L"c", L"/no-file");
  std::wstring file_a1 = entries_.AddFile(a1, std::string(10, 'x'));
  ASSERT_FALSE(file_a1.empty());
  ASSERT_FALSE(entries_.AddFile(a2, std::string(20, 'y')).empty());
  ASSERT_FALSE(entries_.AddFile(b, std::string(5, 'z')).empty());
  ASSERT_TRUE(entries_.AddEntry(c, NORMAL_CACHE_ENTRY));
  std::wstring cookie = L"Cookie:user@www." + Key(L"a") + L"/";
  std::wstring visited = L"Visited: user@http://www." + Key(L"a") + L"/one.htm";
  ASSERT_TRUE(entries_.AddEntry(cookie, COOKIE_CACHE_ENTRY));
  ASSERT_TRUE(entries_.AddEntry(visited, URLHISTORY_CACHE_ENTRY));
  ASSERT_TRUE(entries_.SetHitsAndAccess(a1, 3, Time(0x01D80000, 7)));
  // The second time has the larger high half but the smaller low half, so comparing low halves
  // alone would pick the wrong entry as the latest.
  ASSERT_TRUE(entries_.SetHitsAndAccess(a2, 4, Time(0x01D90000, 1)));

  CDomainMap files;
  EXPECT_EQ(ScanIECache(files, nullptr), kCacheScanned);
  ASSERT_TRUE(files.count(Key(L"a")));
  const CDomainEntry& a = files.at(Key(L"a"));
  EXPECT_EQ(a.count, 2);  // the cookie and the history entry are other kinds
  // Sizes and hits are summed over both files: 10 + 20 bytes and 3 + 4 hits.
  EXPECT_EQ(a.size, 30u);
  EXPECT_EQ(a.hits, 7);
  EXPECT_EQ(FileTimeValue(a.lastAccess), FileTimeValue(Time(0x01D90000, 1)));
  ASSERT_EQ(a.items.size(), 2u);
  for (const UrlItem& item : a.items) {
    EXPECT_EQ(item.type, 1);
    EXPECT_FALSE(item.localFile.empty());
  }
  EXPECT_EQ(files.at(Key(L"b")).size, 5u);
  ASSERT_TRUE(files.count(Key(L"c")));
  EXPECT_EQ(files.at(Key(L"c")).items.at(0).localFile, L"");

  CDomainMap cookies, history;
  EXPECT_EQ(ScanIECookies(cookies, nullptr), kCacheScanned);
  EXPECT_EQ(ScanIEHistory(history, nullptr), kCacheScanned);
  // The user's own cookies and history may be in these maps too, so they are filtered before the
  // sizes are compared.
  KeepOwnDomains(cookies, entries_);
  KeepOwnDomains(history, entries_);
  ASSERT_EQ(cookies.size(), 1u);
  EXPECT_EQ(cookies.begin()->first, Key(L"a"));
  // The item keeps the entry's full name with its "Cookie:" prefix, not just the address, because
  // that is the name the cache knows it by.
  EXPECT_EQ(cookies.begin()->second.items.at(0).url, cookie);
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history.begin()->first, Key(L"a"));
  EXPECT_EQ(history.begin()->second.count, 1);
}

TEST_F(UrlCacheTest, ScanGrowsItsBufferForALargeEntry) {
  // The entry's headers alone outgrow the first 64 KiB block.
  ASSERT_TRUE(entries_.AddEntry(Url(L"big", L"/"), NORMAL_CACHE_ENTRY, std::wstring(70000, L'h')));
  // The small entries show that the enumeration goes on after growing its buffer and loses none of
  // its neighbours.
  for (const wchar_t* host : {L"small1", L"small2", L"small3"}) {
    ASSERT_TRUE(entries_.AddEntry(Url(host, L"/"), NORMAL_CACHE_ENTRY));
  }
  CDomainMap map;
  EXPECT_EQ(ScanIECache(map, nullptr), kCacheScanned);
  for (const wchar_t* host : {L"big", L"small1", L"small2", L"small3"}) {
    EXPECT_TRUE(map.count(Key(host))) << host;
  }
}

TEST_F(UrlCacheTest, ScanPollsAfterEvery101EntriesAndStopsWhenCancelled) {
  // 120 entries are enough for one poll at 101, whatever else is in the history.
  for (int i = 0; i < 120; ++i) {
    ASSERT_TRUE(entries_.AddEntry(L"Visited: user@" + Url(L"h", L"/") + std::to_wstring(i),
                                  URLHISTORY_CACHE_ENTRY));
  }
  CountingReporter going(false);
  CDomainMap all;
  EXPECT_EQ(ScanIEHistory(all, &going), kCacheScanned);
  int enumerated = 0;
  for (const auto& [key, entry] : all) enumerated += entry.count;
  EXPECT_GE(enumerated, 120);
  // The user's own history entries count as well, so the expected number is worked out from the
  // total: 120 entries give one poll, 250 would give two.
  EXPECT_EQ(going.polls, enumerated / 101);
  ASSERT_EQ(going.texts.size(), static_cast<size_t>(going.polls));
  EXPECT_EQ(going.texts.front(), L".");
  // The progress text grows by a dot with each poll, so the last one is as long as the number of
  // reports.
  EXPECT_EQ(going.texts.back(), std::wstring(going.texts.size(), L'.'));

  CountingReporter cancelled(true);
  CDomainMap part;
  EXPECT_EQ(ScanIEHistory(part, &cancelled), kCacheScanCancelled);
  EXPECT_EQ(cancelled.polls, 1);
  // The poll comes before the report, so a cancelled scan reports nothing.
  EXPECT_TRUE(cancelled.texts.empty());
  int added = 0;
  for (const auto& [key, entry] : part) added += entry.count;
  // The 101 entries taken before the poll stay in the map; cancelling does not empty it.
  EXPECT_EQ(added, 101);
}

TEST_F(UrlCacheTest, EraseDeletesTheEntriesAndTheirFiles) {
  std::wstring a1 = Url(L"a", L"/1"), a2 = Url(L"a", L"/2"), b1 = Url(L"b", L"/1");
  std::wstring b2 = Url(L"b", L"/no-file");
  std::vector<std::wstring> files = {entries_.AddFile(a1, "0123456789"),
                                     entries_.AddFile(a2, std::string(100, 'a')),
                                     entries_.AddFile(b1, "b")};
  ASSERT_TRUE(entries_.AddEntry(b2, NORMAL_CACHE_ENTRY));
  ASSERT_TRUE(entries_.AddEntry(Url(L"kept", L"/"), NORMAL_CACHE_ENTRY));
  CDomainMap map = ScanToErase(L"a");
  ASSERT_EQ(map.size(), 3u);
  // ScanToErase marks one domain only, so the second is marked here, while "kept" stays unmarked.
  map.at(Key(L"b")).state = kDomainToErase;

  CStatsAccumulator sink;
  EXPECT_EQ(UpdateIECacheFiles(map, false, nullptr, &sink), kCacheEraseDone);
  EXPECT_EQ(map.at(Key(L"a")).state, kDomainErased);
  EXPECT_EQ(map.at(Key(L"b")).state, kDomainErased);
  EXPECT_EQ(map.at(Key(L"kept")).state, kDomainKeep);
  // Two entries in each of the two domains make four, the one without a file included. The bytes
  // are 10 + 100 + 1.
  EXPECT_EQ(sink.erased.count, 4);
  EXPECT_EQ(sink.erased.bytes, 111u);
  EXPECT_EQ(sink.failed.count, 0);
  for (const std::wstring& file : files) {
    EXPECT_EQ(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES) << file;
  }
  for (const std::wstring& url : {a1, a2, b1, b2}) EXPECT_FALSE(UrlCacheEntries::Exists(url));
  EXPECT_TRUE(UrlCacheEntries::Exists(Url(L"kept", L"/")));

  // A fresh scan confirms that the entries have left the cache itself and not just the map.
  CDomainMap after;
  ASSERT_EQ(ScanIECache(after, nullptr), kCacheScanned);
  EXPECT_FALSE(after.count(Key(L"a")));
  EXPECT_FALSE(after.count(Key(L"b")));
  EXPECT_TRUE(after.count(Key(L"kept")));
}

TEST_F(UrlCacheTest, EraseOverwritesTheFilesFirstWhenAsked) {
  const std::string original(4000, 'k');
  std::wstring url = Url(L"over", L"/page.htm");
  std::wstring file = entries_.AddFile(url, original);
  ASSERT_FALSE(file.empty());
  // A reader that lets others write and delete sees what the erase left.
  ScopedHandle reader(CreateFileW(file.c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(reader.IsValid());
  CDomainMap map = ScanToErase(L"over");

  EXPECT_EQ(UpdateIECacheFiles(map, true, nullptr, nullptr), kCacheEraseDone);
  EXPECT_EQ(map.at(Key(L"over")).state, kDomainErased);
  std::string seen(original.size(), '\0');
  DWORD read = 0;
  // The open handle still reaches the data after the file has been deleted, and its position is
  // still at the start.
  ASSERT_TRUE(ReadFile(reader.Get(), seen.data(), static_cast<DWORD>(seen.size()), &read, nullptr));
  EXPECT_EQ(read, original.size());
  EXPECT_NE(seen, original);
  // Overwritten data may hold a single 'k' by chance, but a run of 16 would mean that a stretch of
  // the file was left as it was.
  EXPECT_EQ(seen.find(std::string(16, 'k')), std::string::npos);
  // A file deleted while a handle is open can keep its name until the last handle is closed, so
  // the reader goes before the name is checked.
  reader.Reset();
  EXPECT_EQ(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_FALSE(UrlCacheEntries::Exists(url));
}

TEST_F(UrlCacheTest, ALockedFileKeepsItsEntryAndFailsItsDomain) {
  std::wstring locked_url = Url(L"locked", L"/1"), free_url = Url(L"locked", L"/2");
  std::wstring locked = entries_.AddFile(locked_url, "locked bytes");
  ASSERT_FALSE(entries_.AddFile(free_url, "free bytes").empty());
  // Only reading is shared, so the file can be neither overwritten nor deleted while the lock is
  // held.
  ScopedHandle lock(CreateFileW(locked.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(lock.IsValid());
  CDomainMap map = ScanToErase(L"locked");

  CStatsAccumulator sink;
  EXPECT_EQ(UpdateIECacheFiles(map, true, nullptr, &sink), kCacheEraseDone);
  // One failed item is enough to fail the domain, yet the other item is still erased.
  EXPECT_EQ(map.at(Key(L"locked")).state, kDomainFailed);
  EXPECT_TRUE(UrlCacheEntries::Exists(locked_url));
  EXPECT_FALSE(UrlCacheEntries::Exists(free_url));
  EXPECT_EQ(sink.erased.count, 1);
  // "free bytes" is 10 bytes long and "locked bytes" 12, so each item is counted on its own side.
  EXPECT_EQ(sink.erased.bytes, 10u);
  EXPECT_EQ(sink.failed.count, 1);
  EXPECT_EQ(sink.failed.bytes, 12u);
  EXPECT_TRUE(LogMentions(L"UpdateIECache: WipeFile Error file:" + locked));
}

TEST_F(UrlCacheTest, AVanishedEntryCountsAsErasedWithoutALogLine) {
  std::wstring gone = Url(L"gone", L"/never-committed");
  std::wstring kept = Url(L"gone", L"/committed");
  ASSERT_TRUE(entries_.AddEntry(kept, NORMAL_CACHE_ENTRY));
  // The first round deletes the committed entry, so in the second round both items have vanished.
  // The totals must still be two items and 7 + 5 bytes.
  for (bool overwrite : {false, true}) {
    SCOPED_TRACE(overwrite);
    CDomainMap map;
    map.AddItem(Key(L"gone"), 1, gone, L"", 7, 1, Time(0, 1));
    map.AddItem(Key(L"gone"), 1, kept, L"", 5, 1, Time(0, 1));
    map.at(Key(L"gone")).state = kDomainToErase;
    CStatsAccumulator sink;
    EXPECT_EQ(UpdateIECacheFiles(map, overwrite, nullptr, &sink), kCacheEraseDone);
    EXPECT_EQ(map.at(Key(L"gone")).state, kDomainErased);
    EXPECT_FALSE(UrlCacheEntries::Exists(kept));
    EXPECT_EQ(sink.erased.count, 2);
    EXPECT_EQ(sink.erased.bytes, 12u);
    EXPECT_EQ(sink.failed.count, 0);
    EXPECT_FALSE(LogMentions(gone));
  }
}

TEST_F(UrlCacheTest, OnlyFilesInsideTheCacheAreOverwritten) {
  TempFolder outside;
  std::wstring outside_file = outside.Child(L"document.txt");
  ASSERT_TRUE(WriteFileBytes(outside_file, "must stay as it is"));
  wchar_t cache[MAX_PATH] = L"";
  ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, cache, CSIDL_INTERNET_CACHE, FALSE));
  std::wstring missing_folder = std::wstring(cache) + L"\\" + Key(L"nofolder") + L"\\x.htm";
  // This path begins with the cache folder but climbs out of it again, so comparing the beginning
  // of the text alone would take it for a cache file.
  std::wstring escaping = std::wstring(cache) + L"\\..\\..\\" + Key(L"esc") + L".txt";

  CDomainMap map;
  const struct {
    const wchar_t* host;
    std::wstring file;
  } items[] = {{L"outside", outside_file}, {L"nofolder", missing_folder}, {L"esc", escaping}};
  for (const auto& item : items) {
    std::wstring url = Url(item.host, L"/");
    ASSERT_TRUE(entries_.AddEntry(url, NORMAL_CACHE_ENTRY));
    // The entries are committed without a local file; the path to overwrite comes from the map
    // alone, which is how a file elsewhere gets in.
    map.AddItem(Key(item.host), 1, url, item.file, 18, 1, Time(0, 1));
    map.at(Key(item.host)).state = kDomainToErase;
  }
  EXPECT_EQ(UpdateIECacheFiles(map, true, nullptr, nullptr), kCacheEraseDone);
  EXPECT_EQ(ReadFileBytes(outside_file), "must stay as it is");
  for (const auto& item : items) {
    // Leaving the file alone is not a failure: the entry is still deleted and the domain counts as
    // erased.
    EXPECT_EQ(map.at(Key(item.host)).state, kDomainErased) << item.host;
    EXPECT_FALSE(UrlCacheEntries::Exists(Url(item.host, L"/"))) << item.host;
  }
  EXPECT_TRUE(
      LogMentions(L"UpdateIECache: file outside the cache not overwritten:" + outside_file));
}

TEST_F(UrlCacheTest, EraseStopsBeforeTheSixthDomainWhenCancelled) {
  CDomainMap map;
  for (const wchar_t* host : {L"d1", L"d2", L"d3", L"d4", L"d5", L"d6"}) {
    std::wstring url = Url(host, L"/");
    ASSERT_TRUE(entries_.AddEntry(url, NORMAL_CACHE_ENTRY));
    map.AddItem(Key(host), 1, url, L"", 1, 1, Time(0, 1));
    map.at(Key(host)).state = kDomainToErase;
  }
  // A domain that failed earlier keeps its state, and d1 to d5 are still all erased with it in the
  // map.
  map.AddItem(Key(L"d0-failed"), 1, Url(L"d0-failed", L"/"), L"", 1, 1, Time(0, 1));
  map.at(Key(L"d0-failed")).state = kDomainFailed;
  CountingReporter cancelled(true);
  EXPECT_EQ(UpdateIECacheFiles(map, false, &cancelled, nullptr), kCacheEraseCancelled);
  // The poll comes after five erased domains, and a single positive answer ends the run, which
  // leaves d6 marked and its entry in the cache.
  EXPECT_EQ(cancelled.polls, 1);
  for (const wchar_t* host : {L"d1", L"d2", L"d3", L"d4", L"d5"}) {
    EXPECT_EQ(map.at(Key(host)).state, kDomainErased) << host;
  }
  EXPECT_EQ(map.at(Key(L"d6")).state, kDomainToErase);
  EXPECT_TRUE(UrlCacheEntries::Exists(Url(L"d6", L"/")));
  EXPECT_EQ(map.at(Key(L"d0-failed")).state, kDomainFailed);
}

}  // namespace
