/*
 * Checks how the language choice and the list of languages are read from and written to the
 * registry, and which folder names are accepted or shown. The fixture's helpers write a key of the
 * test's own, and a CLanguageSettings is then built on it. The order matters: the object keeps a
 * chosen language and a loaded list, so values written later are seen only while nothing has been
 * chosen or loaded. The folder checks are free functions and are tested without the registry, on a
 * temporary folder where they need one.
 */
#include "ui/language_settings.h"

#include <gtest/gtest.h>

#include <aclapi.h>

#include <string>

#include "framework/scoped_handle.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_registry.h"

namespace {

class LanguageSettingsTest : public testing::Test {
 protected:
  const wchar_t* Key() const { return test_key_.path().c_str(); }

  void StoreText(const wchar_t* name, const std::wstring& text) const {
    ASSERT_TRUE(WriteRegistryText(HKEY_LOCAL_MACHINE, test_key_.path(), name, text));
  }

  void StoreNumber(DWORD number) const {
    ASSERT_TRUE(WriteRegistryValue(HKEY_LOCAL_MACHINE, test_key_.path(), L"LanguageNumber",
                                   REG_DWORD, &number, sizeof(number)));
  }

  void StoreList(const std::vector<std::wstring>& names) const {
    StoreNumber(static_cast<DWORD>(names.size()));
    for (size_t i = 0; i < names.size(); ++i) {
      StoreText((L"Item" + std::to_wstring(i + 1)).c_str(), names[i]);
    }
  }

  std::wstring Stored(const wchar_t* name) const {
    return ReadRegistryText(HKEY_LOCAL_MACHINE, test_key_.path(), name);
  }

  TestRegistryKey test_key_;
};

std::vector<CString> Names(std::initializer_list<const wchar_t*> names) {
  return std::vector<CString>(names.begin(), names.end());
}

TEST_F(LanguageSettingsTest, FirstStartCreatesNoChoiceAndRereadsUntilOneIsStored) {
  CLanguageSettings settings(Key());
  // Read before the first GetLanguage call: constructing the object is enough to create the value.
  EXPECT_EQ(Stored(L"CurrentLanguage"), L"x_x");
  EXPECT_EQ(settings.GetLanguage(), L"x_x");
  EXPECT_EQ(settings.GetLanguage(), L"x_x");
  StoreText(L"CurrentLanguage", L"Deutsch");
  EXPECT_EQ(settings.GetLanguage(), L"Deutsch");
  StoreText(L"CurrentLanguage", L"English");
  EXPECT_EQ(settings.GetLanguage(), L"Deutsch");  // kept once chosen
}

TEST_F(LanguageSettingsTest, ANameThatIsNotAPlainFolderGivesEnglish) {
  for (const wchar_t* stored : {L"..\\..\\Windows", L"..", L"a/b", L"C:x", L"", L"Fr\\..\\.."}) {
    StoreText(L"CurrentLanguage", stored);
    // A new object for each name, because one that has already settled on a language would not
    // read the next value. The empty text counts as a bad name and gives English, unlike "x_x",
    // which is returned as it is.
    CLanguageSettings settings(Key());
    EXPECT_EQ(settings.GetLanguage(), L"English") << stored;
  }
}

// The fragments are shown from the chosen folder only when it holds what the
// main window needs; else from English.
TEST(ShownLanguage, AMissingOrIncompleteFolderGivesEnglish) {
  const std::vector<std::wstring> needed = {
      L"welcome_msg.html", L"btn_scannow.html", L"btn_scan.html",  L"btn_cancel.html",
      L"btn_back.html",    L"btn_erase.html",   L"btn_clean.html", L"btn_finish.html"};
  TempFolder pages;
  for (const wchar_t* folder : {L"Whole", L"Partial"}) {
    ASSERT_TRUE(CreateDirectoryW(pages.Child(folder).c_str(), nullptr));
    for (const std::wstring& name : needed) {
      ASSERT_TRUE(WriteFileBytes(pages.Child(std::wstring(folder) + L"\\" + name), "x"));
    }
  }
  // Partial keeps seven of the eight fragments; a single missing one is enough to fall back.
  ASSERT_TRUE(DeleteFileW(pages.Child(L"Partial\\btn_scannow.html").c_str()));
  const wchar_t* folder = pages.path().c_str();
  EXPECT_EQ(ShownLanguage(L"Whole", folder), L"Whole");
  EXPECT_EQ(ShownLanguage(L"Partial", folder), L"English");
  EXPECT_EQ(ShownLanguage(L"Missing", folder), L"English");
  // 300 characters are more than MAX_PATH (260), so the path built from this name cannot be an
  // ordinary one; the answer must still be English.
  EXPECT_EQ(ShownLanguage(CString(std::wstring(300, L'W')), folder), L"English");
  EXPECT_EQ(ShownLanguage(L"x_x", folder), L"English");
  // Unlike "Missing", this name leads to a directory that exists, and it still gives English.
  EXPECT_EQ(ShownLanguage(L"..", folder), L"English");
}

TEST(IsPlainFolderName, AcceptsOnlyNamesThatStayInTheirFolder) {
  for (const wchar_t* name : {L"English", L"Deutsch", L"Portugu\x00EAs", L"x_x", L"zh-CN"}) {
    EXPECT_TRUE(IsPlainFolderName(name)) << name;
  }
  // Besides separators, drive colons and wildcards, two dots are refused even inside a name
  // ("a..b"), and so are a control character and quotes.
  for (const wchar_t* name :
       {L"", L".", L"..", L"a\\b", L"a/b", L"C:", L"a..b", L"*", L"a?", L"a\tb", L"\"q\""}) {
    EXPECT_FALSE(IsPlainFolderName(name)) << name;
  }
}

TEST_F(LanguageSettingsTest, MissingListIsCreatedEmptyAndTheLanguageFoldersAreOffered) {
  TempFolder pages;
  // Only English and Deutsch may be offered. The others each fail for a different reason: "common"
  // is excluded whatever its case, ".git" starts with a dot, Secret is made hidden below, and
  // Readme.txt is a file.
  for (const wchar_t* folder : {L"English", L"Deutsch", L"common", L".git", L"Secret"}) {
    ASSERT_TRUE(CreateDirectoryW(pages.Child(folder).c_str(), nullptr)) << folder;
  }
  ASSERT_TRUE(SetFileAttributesW(pages.Child(L"Secret").c_str(), FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(WriteFileBytes(pages.Child(L"Readme.txt"), "not a language"));
  CLanguageSettings settings(Key(), pages.path().c_str());
  // False because no list was stored; the folders found on disk are offered instead, in name order
  // and not in the order they were created.
  EXPECT_FALSE(settings.LoadLanguageList());
  EXPECT_EQ(settings.GetLanguages(), Names({L"Deutsch", L"English"}));
  EXPECT_FALSE(settings.SetLanguage(L"Common"));
  EXPECT_TRUE(settings.SetLanguage(L"English"));
  EXPECT_EQ(Stored(L"CurrentLanguage"), L"English");
  DWORD type = 0;
  std::string data;
  ASSERT_TRUE(
      ReadRegistryValue(HKEY_LOCAL_MACHINE, test_key_.path(), L"LanguageNumber", &type, &data));
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  // The count was created as a DWORD of zero, which is four zero bytes.
  EXPECT_EQ(data, std::string(4, '\0'));
}

TEST_F(LanguageSettingsTest, IncompleteListIsNotLoadedAndItsMissingItemIsCreated) {
  // Of three promised items only Item1 exists. Loading stops at the first gap: Item2 is created
  // with the placeholder, while Item3 is not touched and reads as "(none)", the helper's text for
  // an absent value.
  StoreNumber(3);
  StoreText(L"Item1", L"English");
  CLanguageSettings settings(Key());
  EXPECT_TRUE(settings.GetLanguages().empty());
  EXPECT_EQ(Stored(L"Item2"), L"x_x");
  EXPECT_EQ(Stored(L"Item3"), L"(none)");
}

TEST_F(LanguageSettingsTest, CompleteListLoadsOnceWithoutNamesThatAreNotFolders) {
  StoreList({L"English", L"..\\Secret", L"Deutsch"});
  CLanguageSettings settings(Key());
  EXPECT_EQ(settings.GetLanguages(), Names({L"English", L"Deutsch"}));
  // Written after the first load, so it must have no effect. The literal is split because a hex
  // escape takes in all hex digits that follow it: the "a" of "ais" would otherwise become part of
  // the character.
  StoreList(
      {L"Fran\x00E7"
       L"ais"});
  EXPECT_EQ(settings.GetLanguages(), Names({L"English", L"Deutsch"}));
}

TEST_F(LanguageSettingsTest, NegativeCountGivesAnEmptyLoadedList) {
  // Read as a signed number this is -1. The list then counts as loaded but empty, in contrast to
  // an incomplete one, which is not loaded.
  StoreNumber(0xFFFFFFFF);
  CLanguageSettings settings(Key());
  EXPECT_TRUE(settings.LoadLanguageList());
  EXPECT_TRUE(settings.GetLanguages().empty());
}

TEST_F(LanguageSettingsTest, SetLanguageStoresOnlyAnInstalledName) {
  StoreList({L"English", L"Deutsch"});
  CLanguageSettings settings(Key());
  settings.GetLanguages();
  // Differs from the installed "Deutsch" only in case: the comparison is exact, and a refused name
  // leaves both the stored and the current language as they were.
  EXPECT_FALSE(settings.SetLanguage(L"deutsch"));
  EXPECT_FALSE(settings.SetLanguage(L"Klingon"));
  EXPECT_EQ(Stored(L"CurrentLanguage"), L"x_x");
  EXPECT_EQ(settings.GetLanguage(), L"x_x");

  EXPECT_TRUE(settings.SetLanguage(L"Deutsch"));
  EXPECT_EQ(Stored(L"CurrentLanguage"), L"Deutsch");
  EXPECT_EQ(settings.GetLanguage(), L"Deutsch");
}

// Lets everyone only read the key, and gives it back on destruction.
class ReadOnlyKey {
 public:
  explicit ReadOnlyKey(const std::wstring& path) : path_(path) { Grant(KEY_READ); }
  // Full access has to come back before the key can be written or deleted again, by the next round
  // of a loop or by the fixture's clean-up.
  ~ReadOnlyKey() { Grant(KEY_ALL_ACCESS); }

 private:
  void Grant(DWORD rights) {
    EXPLICIT_ACCESSW access = {};
    access.grfAccessPermissions = rights;
    access.grfAccessMode = SET_ACCESS;
    access.Trustee.TrusteeForm = TRUSTEE_IS_NAME;
    access.Trustee.ptstrName = const_cast<wchar_t*>(L"EVERYONE");
    PACL acl = nullptr;
    ASSERT_EQ(SetEntriesInAclW(1, &access, nullptr, &acl), static_cast<DWORD>(ERROR_SUCCESS));
    ScopedRegKey key;
    // Asks for WRITE_DAC alone. An object's owner keeps that right whatever the access list says,
    // so the destructor can still open the key after it was made read-only.
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, path_.c_str(), 0, WRITE_DAC, key.Receive()),
              ERROR_SUCCESS);
    SECURITY_DESCRIPTOR descriptor;
    InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION);
    SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE);
    // Protected, so that entries inherited from the parent key do not add write access again.
    SetSecurityDescriptorControl(&descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
    EXPECT_EQ(RegSetKeySecurity(key.Get(), DACL_SECURITY_INFORMATION, &descriptor), ERROR_SUCCESS);
    // Freed only after the key's security is set, because the descriptor merely points to the list
    // that SetEntriesInAclW allocated.
    LocalFree(acl);
  }

  std::wstring path_;
};

TEST_F(LanguageSettingsTest, ChoiceThatCannotBeStoredStillChangesTheLanguageForTheSession) {
  // Chosen before, and never chosen.
  for (const wchar_t* before : {L"English", L"x_x"}) {
    StoreList({L"English", L"Deutsch"});
    StoreText(L"CurrentLanguage", before);
    CLanguageSettings settings(Key());
    settings.GetLanguages();
    {
      // The block limits the lock to the one call. SetLanguage reports the failed write with
      // false, yet the object switches to Deutsch while the registry keeps the earlier value.
      ReadOnlyKey locked(test_key_.path());
      EXPECT_FALSE(settings.SetLanguage(L"Deutsch")) << before;
    }
    EXPECT_EQ(settings.GetLanguage(), L"Deutsch") << before;
    EXPECT_EQ(Stored(L"CurrentLanguage"), before) << before;
  }
}

}  // namespace
