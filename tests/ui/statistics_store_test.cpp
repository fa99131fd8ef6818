/*
 * Pins down how plugin counters are laid out in the registry and how they are read back and
 * cleared. The tests work below a scratch key under HKEY_LOCAL_MACHINE that the fixture names
 * through Key. Values are put there by the store's own Save or raw by Store, then checked from the
 * other side, so the stored format is tested and not just the round trip.
 */
#include "ui/statistics_store.h"

#include <gtest/gtest.h>

#include "framework/scoped_handle.h"
#include "tests/support/test_registry.h"
#include "tests/ui/expect_statistics.h"

namespace {

class StatisticsStoreTest : public testing::Test {
 protected:
  std::wstring Key(const std::wstring& sub = L"") const {
    // An empty sub gives the scratch key itself, without a trailing backslash.
    return sub.empty() ? test_key_.path() : test_key_.path() + L"\\" + sub;
  }

  bool KeyExists(const std::wstring& path) const {
    ScopedRegKey key;
    return RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, key.Receive()) ==
           ERROR_SUCCESS;
  }

  void Store(const std::wstring& sub, const std::wstring& name, DWORD type, const void* data,
             DWORD size) const {
    // A failed ASSERT leaves only this helper; the calling test is marked failed but runs on.
    ASSERT_TRUE(WriteRegistryValue(HKEY_LOCAL_MACHINE, Key(sub), name, type, data, size));
  }

  TestRegistryKey test_key_;
};

PluginStatistics Sample() {
  PluginStatistics stats;
  stats.AllNum = 2'000'000'000;
  stats.AllSize = 0x0123456789ABCDEFull;
  stats.TodayNum = 7;
  // Above 4,294,967,295, so it survives only if more than four bytes are kept.
  stats.TodaySize = 5'000'000'000ull;
  stats.LastNum = 3;
  stats.LastSize = 499;
  stats.FailedNum = 9;
  stats.FailedSize = 99;
  return stats;
}

TEST_F(StatisticsStoreTest, CountersRoundTripAsDWordsAndEightByteBinaries) {
  {
    CStatisticsStore store(HKEY_LOCAL_MACHINE, Key().c_str());
    store[L"IEHistory"] = Sample();
    store[L"CuPl_my.pld"].LastNum = 1;
    EXPECT_TRUE(store.Save());
  }
  DWORD type = 0;
  std::string data;
  ASSERT_TRUE(ReadRegistryValue(HKEY_LOCAL_MACHINE, Key(L"IEHistory"), L"AllNum", &type, &data));
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  // 2,000,000,000 is 0x77359400, stored lowest byte first. The length is given because the leading
  // zero byte would otherwise end the string.
  EXPECT_EQ(data, std::string("\x00\x94\x35\x77", 4));
  ASSERT_TRUE(ReadRegistryValue(HKEY_LOCAL_MACHINE, Key(L"IEHistory"), L"AllSize", &type, &data));
  EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
  EXPECT_EQ(data, std::string("\xEF\xCD\xAB\x89\x67\x45\x23\x01", 8));
  // The sample's 9 is not written, so the loaded store below reports 0 for it.
  EXPECT_FALSE(
      ReadRegistryValue(HKEY_LOCAL_MACHINE, Key(L"IEHistory"), L"FailedNum", &type, &data));

  CStatisticsStore loaded(HKEY_LOCAL_MACHINE, Key().c_str());
  ASSERT_TRUE(loaded.Load());
  EXPECT_EQ(loaded.GetSections().size(), 2u);
  ASSERT_NE(loaded.Find(L"IEHistory"), nullptr);
  ExpectSameStoredPairs(*loaded.Find(L"IEHistory"), Sample());
  EXPECT_EQ(loaded.Find(L"IEHistory")->FailedNum, 0);
  EXPECT_EQ(loaded.Find(L"CuPl_my.pld")->LastNum, 1);
  EXPECT_EQ(loaded.Find(L""), nullptr);
}

TEST_F(StatisticsStoreTest, MissingKeyLoadsNothing) {
  CStatisticsStore store(HKEY_LOCAL_MACHINE, Key().c_str());
  EXPECT_FALSE(store.Load());
  EXPECT_TRUE(store.GetSections().empty());
}

// Four bytes fill the low half of an eight-byte counter, and two bytes 05 01 read as 0x0105.
// Twelve bytes fit neither counter size and leave it at 0.
TEST_F(StatisticsStoreTest, ValuesAreReadBySizeWhateverTheirType) {
  const DWORD four_bytes = 0x11223344;
  Store(L"RecycleBin", L"AllSize", REG_DWORD, &four_bytes, sizeof(four_bytes));
  const char twelve_bytes[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  Store(L"RecycleBin", L"AllNum", REG_BINARY, twelve_bytes, sizeof(twelve_bytes));
  Store(L"RecycleBin", L"TodaySize", REG_BINARY, twelve_bytes, sizeof(twelve_bytes));
  const BYTE two_bytes[2] = {0x05, 0x01};
  Store(L"RecycleBin", L"LastNum", REG_BINARY, two_bytes, sizeof(two_bytes));

  CStatisticsStore store(HKEY_LOCAL_MACHINE, Key().c_str());
  ASSERT_TRUE(store.Load());
  const PluginStatistics& stats = store[L"RecycleBin"];
  EXPECT_EQ(stats.AllSize, 0x11223344u);
  EXPECT_EQ(stats.AllNum, 0);
  EXPECT_EQ(stats.TodaySize, 0u);
  EXPECT_EQ(stats.LastNum, 0x105);
  EXPECT_EQ(stats.TodayNum, 0);
}

TEST_F(StatisticsStoreTest, DeleteAllSectionsKeepsTheKeysOwnValues) {
  const wchar_t when[] = L"2006-01-05 14:07:00";
  // sizeof counts the terminating null too, which REG_SZ data should include.
  Store(L"", L"LastCleanupDT", REG_SZ, when, sizeof(when));
  // Several neighbours are needed to catch skipping: if A were deleted at index 0, B would move
  // there, and going on to index 1 would miss it.
  for (const wchar_t* id : {L"A", L"B", L"C", L"D"}) Store(id, L"AllNum", REG_DWORD, "\1\0\0\0", 4);

  CStatisticsStore store(HKEY_LOCAL_MACHINE, Key().c_str());
  EXPECT_TRUE(store.DeleteAllSections());
  for (const wchar_t* id : {L"A", L"B", L"C", L"D"}) EXPECT_FALSE(KeyExists(Key(id))) << id;
  DWORD type = 0;
  std::string data;
  EXPECT_TRUE(ReadRegistryValue(HKEY_LOCAL_MACHINE, Key(), L"LastCleanupDT", &type, &data));
}

TEST_F(StatisticsStoreTest, DeleteAllSectionsTriesEverySubkeyOnce) {
  for (const wchar_t* id : {L"A", L"B", L"C"}) Store(id, L"AllNum", REG_DWORD, "\1\0\0\0", 4);
  // A key with a subkey is refused by a plain delete, so B must stay, make the result false and
  // yet not keep C from being deleted.
  Store(L"B\\Inner", L"AllNum", REG_DWORD, "\1\0\0\0", 4);

  CStatisticsStore store(HKEY_LOCAL_MACHINE, Key().c_str());
  EXPECT_FALSE(store.DeleteAllSections());
  EXPECT_FALSE(KeyExists(Key(L"A")));
  EXPECT_TRUE(KeyExists(Key(L"B")));
  EXPECT_FALSE(KeyExists(Key(L"C")));
}

TEST_F(StatisticsStoreTest, DeleteAllSectionsOfAMissingKeyHasNothingToDo) {
  CStatisticsStore store(HKEY_LOCAL_MACHINE, Key(L"Missing").c_str());
  EXPECT_TRUE(store.DeleteAllSections());
}

}  // namespace
