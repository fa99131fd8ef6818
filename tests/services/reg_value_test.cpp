/*
 * Checks CRegDWord and CRegString, which read a registry value when built and write it back when
 * destroyed. A value that is missing or does not fit gives the default, and the status tells
 * whether the key or the query failed. Inner blocks end the objects' lives, so that the write is
 * done before the registry is read again by separate helpers. SetNoWrite(true) holds that last
 * write back.
 */
#include "services/reg_value.h"

#include <gtest/gtest.h>

#include "framework/scoped_handle.h"
#include "tests/support/test_registry.h"

namespace {

class RegValueTest : public testing::Test {
 protected:
  std::wstring Key() const { return test_key_.path(); }

  bool Stored(const wchar_t* name, DWORD* type, std::string* data) const {
    return ReadRegistryValue(HKEY_LOCAL_MACHINE, Key(), name, type, data);
  }

  void Store(const wchar_t* name, DWORD type, const void* data, DWORD size) const {
    ASSERT_TRUE(WriteRegistryValue(HKEY_LOCAL_MACHINE, Key(), name, type, data, size));
  }

  TestRegistryKey test_key_;
};

// The bytes as they lie in memory, the form in which the registry stores a REG_DWORD.
std::string DWordBytes(DWORD value) {
  return std::string(reinterpret_cast<const char*>(&value), sizeof(value));
}

// Counts the closing NUL: "Never" gives 6 characters, 12 bytes.
std::string WideBytes(const std::wstring& text) {
  return std::string(reinterpret_cast<const char*>(text.c_str()),
                     (text.size() + 1) * sizeof(wchar_t));
}

TEST_F(RegValueTest, MissingDWordTakesDefaultAndIsCreatedOnDestruction) {
  {
    CRegDWord flag(HKEY_LOCAL_MACHINE, Key().c_str(), L"Enabled", 1);
    EXPECT_EQ(flag.value, 1u);
    // The test key does not exist yet, so the open fails before any value is looked for.
    // Destruction then creates both, which is why the next object gets as far as kQueryFailed.
    EXPECT_EQ(flag.GetStatus(), CRegValue::kKeyFailed);
  }
  DWORD type = 0;
  std::string data;
  ASSERT_TRUE(Stored(L"Enabled", &type, &data));
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(data, DWordBytes(1));

  CRegDWord again(HKEY_LOCAL_MACHINE, Key().c_str(), L"Missing", 5);
  EXPECT_EQ(again.GetStatus(), CRegValue::kQueryFailed);
  again.value = 9;
  again.Write();
  EXPECT_EQ(again.GetStatus(), CRegValue::kOk);
  ASSERT_TRUE(Stored(L"Missing", &type, &data));
  EXPECT_EQ(data, DWordBytes(9));
}

TEST_F(RegValueTest, NoWriteLeavesTheRegistryUntouched) {
  {
    CRegDWord flag(HKEY_LOCAL_MACHINE, Key().c_str(), L"Enabled", 1);
    flag.SetNoWrite(true);
    CRegString text(HKEY_LOCAL_MACHINE, Key().c_str(), L"Text", L"x");
    text.SetNoWrite(true);
  }
  ScopedRegKey key;
  // Neither the constructors nor the destructors made the key, not just the values.
  EXPECT_EQ(RegOpenKeyW(HKEY_LOCAL_MACHINE, Key().c_str(), key.Receive()), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegValueTest, DWordTakesShortDataOfAnyTypeAndRefusesLongData) {
  // Two bytes fill the low half and the rest is zero: 34 12 reads as 0x00001234, whatever the
  // stored type.
  const BYTE two_bytes[] = {0x34, 0x12};
  Store(L"Short", REG_BINARY, two_bytes, sizeof(two_bytes));
  // Five characters and the NUL are 12 bytes, more than the 4 a DWORD holds, so this one is
  // refused.
  Store(L"Text", REG_SZ, L"Text!", 12);
  DWORD stored = 7;
  Store(L"Seven", REG_DWORD, &stored, sizeof(stored));
  {
    CRegDWord short_value(HKEY_LOCAL_MACHINE, Key().c_str(), L"Short", 0);
    EXPECT_EQ(short_value.GetStatus(), CRegValue::kOk);
    EXPECT_EQ(short_value.value, 0x1234u);
    CRegDWord seven(HKEY_LOCAL_MACHINE, Key().c_str(), L"Seven", 1);
    EXPECT_EQ(seven.value, 7u);
    CRegDWord text(HKEY_LOCAL_MACHINE, Key().c_str(), L"Text", 3);
    EXPECT_EQ(text.GetStatus(), CRegValue::kQueryFailed);
    EXPECT_EQ(text.value, 3u);
  }
  DWORD type = 0;
  std::string data;
  // The refused text has been replaced: destruction wrote the default 3 over it as a REG_DWORD.
  ASSERT_TRUE(Stored(L"Text", &type, &data));
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(data, DWordBytes(3));
}

TEST_F(RegValueTest, MissingStringTakesDefaultAndIsWrittenAsRegSz) {
  {
    CRegString last(HKEY_LOCAL_MACHINE, Key().c_str(), L"Last", L"Never");
    EXPECT_EQ(last.GetValue(), L"Never");
    EXPECT_EQ(last.type, static_cast<DWORD>(REG_SZ));
  }
  DWORD type = 0;
  std::string data;
  ASSERT_TRUE(Stored(L"Last", &type, &data));
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(data, WideBytes(L"Never"));
}

TEST_F(RegValueTest, StringKeepsExpandTypeAndReadsUpToNulOrEnd) {
  const std::wstring expand = L"%APPDATA%\\x";
  Store(L"Expand", REG_EXPAND_SZ, expand.c_str(), static_cast<DWORD>(WideBytes(expand).size()));
  // Stored without a NUL, so the text has to end where the data ends.
  Store(L"NoNul", REG_SZ, L"abc", 3 * sizeof(wchar_t));
  // Six characters with a NUL after the second; reading stops there and gives "ab".
  Store(L"Embedded", REG_SZ, L"ab\0cd", 6 * sizeof(wchar_t));
  // Three bytes are one whole character and half of another; the half is dropped and "x" remains.
  Store(L"OddSize", REG_SZ, L"xy", 3);
  {
    CRegString value(HKEY_LOCAL_MACHINE, Key().c_str(), L"Expand", L"");
    // The variable is returned as written, not expanded.
    EXPECT_EQ(value.GetValue(), expand.c_str());
    EXPECT_EQ(value.type, static_cast<DWORD>(REG_EXPAND_SZ));
    EXPECT_EQ(value.SetValue(L"%TEMP%"), L"%TEMP%");
  }
  DWORD type = 0;
  std::string data;
  ASSERT_TRUE(Stored(L"Expand", &type, &data));
  EXPECT_EQ(type, static_cast<DWORD>(REG_EXPAND_SZ));
  EXPECT_EQ(data, WideBytes(L"%TEMP%"));

  struct Case {
    const wchar_t* name;
    const wchar_t* text;
  };
  for (const Case& c : {Case{L"NoNul", L"abc"}, Case{L"Embedded", L"ab"}, Case{L"OddSize", L"x"}}) {
    CRegString value(HKEY_LOCAL_MACHINE, Key().c_str(), c.name, L"default");
    // Keeps the destructor from rewriting the odd data under test.
    value.SetNoWrite(true);
    EXPECT_EQ(value.GetStatus(), CRegValue::kOk) << c.name;
    EXPECT_EQ(value.GetValue(), c.text) << c.name;
  }
}

TEST_F(RegValueTest, StatusOfKeysAndValuesTheRegistryRefuses) {
  // A key name part longer than 255 characters can be neither opened nor made.
  std::wstring long_key = Key() + L"\\" + std::wstring(300, L'k');
  CRegString bad_key(HKEY_LOCAL_MACHINE, long_key.c_str(), L"Value", L"x");
  bad_key.SetNoWrite(true);
  EXPECT_EQ(bad_key.GetStatus(), CRegValue::kKeyFailed);
  EXPECT_EQ(bad_key.GetValue(), L"x");
  // The write has to reach the key as well, so it fails in the same way as the read.
  bad_key.Write();
  EXPECT_EQ(bad_key.GetStatus(), CRegValue::kKeyFailed);

  // A root that is no valid key handle counts as a failed key, and the default stays in place.
  CRegDWord bad_root(reinterpret_cast<HKEY>(0x7654), L"Software", L"Value", 2);
  bad_root.SetNoWrite(true);
  EXPECT_EQ(bad_root.GetStatus(), CRegValue::kKeyFailed);
  EXPECT_EQ(bad_root.value, 2u);

  // A value name longer than the registry allows cannot be set.
  std::wstring long_name(17000, L'v');
  CRegDWord bad_name(HKEY_LOCAL_MACHINE, Key().c_str(), long_name.c_str(), 1);
  bad_name.SetNoWrite(true);
  EXPECT_EQ(bad_name.GetStatus(), CRegValue::kQueryFailed);
  // The status moves to kSetFailed although SetNoWrite(true) is in force: an explicit Write is
  // still carried out, and the flag concerns the destructor.
  bad_name.Write();
  EXPECT_EQ(bad_name.GetStatus(), CRegValue::kSetFailed);
}

}  // namespace
