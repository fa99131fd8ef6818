/*
 * Checks how cached items are grouped into one entry per domain key and how those entries are put
 * in order for display. AddItem creates or extends an entry, summing its sizes and hits and
 * keeping the latest access time. BuildDomainView then fills a list of pointers into the map,
 * sorted by the comparison it is given, so the map must outlive the view.
 */
#include <gtest/gtest.h>

#include <set>

#include "cleaners/browsers/domain_entry.h"
#include "cleaners/browsers/domain_view.h"

namespace {

// FILETIME stores its low half first, hence the swapped order in the braces.
FILETIME Time(uint32_t high, uint32_t low) { return FILETIME{low, high}; }

TEST(CDomainMap, GroupsItemsByKeyAndAddsThemUp) {
  CDomainMap map;
  map.AddItem(L"example.com", 1, L"http://example.com/a", L"C:\\cache\\a", 100, 2, Time(0, 5));
  // 100 + 4294967295 is 2^32 + 99, which leaves 99 in the 32-bit total.
  map.AddItem(L"example.com", 1, L"http://example.com/a", L"", 4294967295u, 3, Time(0, 7));
  map.AddItem(L"Example.com", 1, L"http://Example.com/", L"", 1, 1, Time(0, 1));
  map.AddItem(L"Unknown Domain", 1, L"nowhere", L"", 0, 0, Time(0, 0));
  map.AddItem(L"x", 1, L"http://x/", L"", 0, 0, Time(0, 0));

  ASSERT_EQ(map.size(), 4u);
  const CDomainEntry& entry = map.at(L"example.com");
  EXPECT_EQ(entry.name, L"example.com");
  EXPECT_EQ(entry.state, kDomainKeep);
  EXPECT_EQ(entry.listFlag, kOnNoList);
  EXPECT_EQ(entry.count, 2);  // the same URL twice counts twice
  EXPECT_EQ(entry.hits, 5);
  EXPECT_EQ(entry.size, 99u);  // wraps modulo 2^32
  EXPECT_EQ(FileTimeValue(entry.lastAccess), 7u);
  ASSERT_EQ(entry.items.size(), 2u);
  EXPECT_EQ(entry.items[0].localFile, L"C:\\cache\\a");
  EXPECT_EQ(entry.items[1].localFile, L"");
  EXPECT_EQ(entry.items[1].type, 1);

  // Keys are ordinal: upper case first, case makes another domain.
  std::vector<std::wstring> keys;
  for (const auto& [key, value] : map) keys.push_back(key);
  EXPECT_EQ(keys,
            (std::vector<std::wstring>{L"Example.com", L"Unknown Domain", L"example.com", L"x"}));
}

TEST(CDomainMap, KeepsTheLatestAccessInEitherOrder) {
  // The earlier time has the larger low half, so a comparison that looked at the low halves first
  // would pick the wrong one.
  const FILETIME early = Time(1, 0xFFFFFFFF), late = Time(2, 0);
  for (bool late_first : {false, true}) {
    CDomainMap map;
    map.AddItem(L"a", 1, L"u1", L"", 0, 0, late_first ? late : early);
    map.AddItem(L"a", 1, L"u2", L"", 0, 0, late_first ? early : late);
    EXPECT_EQ(FileTimeValue(map.at(L"a").lastAccess), FileTimeValue(late)) << late_first;
  }
}

TEST(CDomainMap, IgnoresDriveLettersAndSystemKeys) {
  CDomainMap map;
  for (const wchar_t* key : {L"C:", L"c:\\x", L"system", L"SYSTEM", L"SyStEm"}) {
    map.AddItem(key, 1, L"u", L"", 1, 1, Time(0, 1));
  }
  EXPECT_TRUE(map.empty());
  // Only the exact word is ignored, not names that begin with it, and an empty key still gets an
  // entry.
  map.AddItem(L"systems", 1, L"u", L"", 1, 1, Time(0, 1));
  map.AddItem(L"", 1, L"u", L"", 1, 1, Time(0, 1));
  EXPECT_EQ(map.size(), 2u);
}

TEST(BuildDomainView, PointsAtEveryEntryLargestFirst) {
  CDomainMap map;
  const struct {
    const wchar_t* key;
    uint32_t size;
  } sizes[] = {{L"a", 10}, {L"b", 4000000000u}, {L"c", 10}, {L"d", 0}, {L"e", 300}};
  for (const auto& s : sizes) map.AddItem(s.key, 1, L"u", L"", s.size, 0, Time(0, 0));
  // The null pointer already in the view must be gone afterwards, which shows that building
  // replaces the old content.
  DomainView view = {nullptr};
  BuildDomainView(map, view, &CompareDomainsBySize);
  ASSERT_EQ(view.size(), 5u);
  EXPECT_EQ(view[0]->name, L"b");  // unsigned: above 2^31 is still the largest
  EXPECT_EQ(view[1]->name, L"e");
  // Equal sizes have no promised order, so a and c are compared as a set.
  EXPECT_EQ((std::set<std::wstring>{view[2]->name, view[3]->name}),
            (std::set<std::wstring>{L"a", L"c"}));
  EXPECT_EQ(view[4]->name, L"d");
  EXPECT_EQ(view[0], &map.at(L"b"));

  // Clearing the map leaves the pointers in the view dangling until the view is built again.
  map.clear();
  BuildDomainView(map, view, &CompareDomainsBySize);
  EXPECT_TRUE(view.empty());
}

}  // namespace
