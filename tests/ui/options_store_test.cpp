/*
 * Checks how the options store moves named sections of text values to and from the registry. Each
 * test works under a key of its own: it writes values there directly or through Save, then
 * compares what Load or a raw registry read gives back. The section with the empty name stands for
 * the key itself, and the others for its subkeys.
 */
#include "ui/options_store.h"

#include <gtest/gtest.h>

#include "tests/support/test_registry.h"

namespace {

class OptionsStoreTest : public testing::Test {
 protected:
  std::wstring Key(const std::wstring& sub = L"") const {
    return sub.empty() ? test_key_.path() : test_key_.path() + L"\\" + sub;
  }

  void StoreText(const std::wstring& name, const std::wstring& text,
                 const std::wstring& sub = L"") const {
    ASSERT_TRUE(WriteRegistryText(HKEY_LOCAL_MACHINE, Key(sub), name, text));
  }

  TestRegistryKey test_key_;
};

// The terminating null counts as stored data, so L"1" gives (1 + 1) * 2 = 4 bytes and empty text
// gives 2.
std::string StoredBytes(const std::wstring& text) {
  return std::string(reinterpret_cast<const char*>(text.c_str()),
                     (text.size() + 1) * sizeof(wchar_t));
}

TEST_F(OptionsStoreTest, SavedOptionsLoadAgainWithOtherSectionsUnchanged) {
  {
    COptionsStore store(HKEY_LOCAL_MACHINE, Key().c_str());
    store[L""][L"Owerwrite"] = L"1";
    store[L""][L"DeleteBlListOnly"] = L"";
    store[L"Other"][L"Kept"] = L"as it was";
    EXPECT_TRUE(store.Save());
  }
  DWORD type = 0;
  std::string data;
  ASSERT_TRUE(ReadRegistryValue(HKEY_LOCAL_MACHINE, Key(), L"Owerwrite", &type, &data));
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(data, StoredBytes(L"1"));  // 4 bytes
  ASSERT_TRUE(ReadRegistryValue(HKEY_LOCAL_MACHINE, Key(), L"DeleteBlListOnly", &type, &data));
  EXPECT_EQ(data, StoredBytes(L""));  // 2 bytes

  COptionsStore loaded(HKEY_LOCAL_MACHINE, Key().c_str());
  ASSERT_TRUE(loaded.Load());
  const OptionSection expected = {{L"DeleteBlListOnly", L""}, {L"Owerwrite", L"1"}};
  ASSERT_NE(loaded.Find(L""), nullptr);
  EXPECT_EQ(*loaded.Find(L""), expected);
  ASSERT_NE(loaded.Find(L"Other"), nullptr);
  EXPECT_EQ(loaded.Find(L"Other")->at(L"Kept"), L"as it was");
}

TEST_F(OptionsStoreTest, MissingKeyLoadsNothingAndEmptyKeyGivesAnEmptySection) {
  COptionsStore missing(HKEY_LOCAL_MACHINE, Key().c_str());
  EXPECT_FALSE(missing.Load());
  EXPECT_TRUE(missing.GetSections().empty());

  // Writing into the subkey creates the key above it too, which then exists but has no values of
  // its own.
  StoreText(L"Unrelated", L"x", L"Sub");
  COptionsStore empty(HKEY_LOCAL_MACHINE, Key().c_str());
  ASSERT_TRUE(empty.Load());
  ASSERT_NE(empty.Find(L""), nullptr);
  EXPECT_TRUE(empty.Find(L"")->empty());
}

TEST_F(OptionsStoreTest, ValuesTooLongOrOfOtherTypesAreSkippedAndLaterOnesStillRead) {
  // A text of 300 characters is dropped while the one of 255 below must load whole; the name of
  // 600 characters and the REG_DWORD are dropped as well.
  StoreText(L"LongText", std::wstring(300, L't'));
  StoreText(std::wstring(600, L'n'), L"1");
  DWORD number = 1;
  ASSERT_TRUE(
      WriteRegistryValue(HKEY_LOCAL_MACHINE, Key(), L"Number", REG_DWORD, &number, sizeof(number)));
  StoreText(L"Owerwrite", L"1");
  StoreText(L"Longest", std::wstring(255, L'k'));

  COptionsStore store(HKEY_LOCAL_MACHINE, Key().c_str());
  ASSERT_TRUE(store.Load());
  const OptionSection expected = {{L"Longest", std::wstring(255, L'k')}, {L"Owerwrite", L"1"}};
  EXPECT_EQ(*store.Find(L""), expected);
}

TEST_F(OptionsStoreTest, SaveStopsAtASubkeyThatCannotBeCreated) {
  COptionsStore store(HKEY_LOCAL_MACHINE, Key().c_str());
  store[L"A"][L"Value"] = L"a";
  // Registry key names are limited to 255 characters, so this one cannot be created. The checks
  // below expect the sections to be saved in name order: A is written, this one fails, and Z is
  // never reached.
  store[CString(std::wstring(300, L'M'))][L"Value"] = L"m";
  store[L"Z"][L"Value"] = L"z";
  EXPECT_FALSE(store.Save());
  DWORD type = 0;
  std::string data;
  EXPECT_TRUE(ReadRegistryValue(HKEY_LOCAL_MACHINE, Key(L"A"), L"Value", &type, &data));
  EXPECT_FALSE(ReadRegistryValue(HKEY_LOCAL_MACHINE, Key(L"Z"), L"Value", &type, &data));
}

}  // namespace
