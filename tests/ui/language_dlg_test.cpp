/*
 * Runs the language dialog modally on its page, with the language list and the current choice kept
 * in a registry key made for the test. A test fills the key, hands the dialog a CLanguageSettings
 * on that key, and gives ModalDriver a callback that reads the rows and clicks while DoModal runs.
 * DoModal blocks, so the callback has to end the dialog itself, by the apply button or by closing
 * it. What was stored is checked afterwards, through the registry and the settings object.
 */
#include "ui/language_dlg.h"

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"
#include "tests/support/test_registry.h"
#include "tests/ui/modal_driver.h"

namespace {

class LanguageDlgTest : public testing::Test {
 protected:
  // Items count from 1 but the page's rows from 0: {"English", "Pseudo"} stores LanguageNumber 2,
  // Item1 and Item2, and the rows are rbLang0 and rbLang1.
  void StoreList(const std::vector<std::wstring>& names) {
    DWORD count = static_cast<DWORD>(names.size());
    ASSERT_TRUE(WriteRegistryValue(HKEY_LOCAL_MACHINE, key_.path(), L"LanguageNumber", REG_DWORD,
                                   &count, sizeof(count)));
    for (size_t i = 0; i < names.size(); ++i) {
      ASSERT_TRUE(WriteRegistryText(HKEY_LOCAL_MACHINE, key_.path(),
                                    L"Item" + std::to_wstring(i + 1), names[i]));
    }
  }

  void StoreCurrent(const std::wstring& name) {
    ASSERT_TRUE(WriteRegistryText(HKEY_LOCAL_MACHINE, key_.path(), L"CurrentLanguage", name));
  }

  std::wstring Current() {
    return ReadRegistryText(HKEY_LOCAL_MACHINE, key_.path(), L"CurrentLanguage");
  }

  // The marked rows' indexes and the rows' texts, as "0:English*|1:Pseudo|".
  static CString Rows(CDHtmlDialog& window) {
    CString rows;
    // The walk ends at the first index without an rbLang element, so a page without rows gives an
    // empty string.
    for (int index = 0;; ++index) {
      std::wstring cid = L"rbLang" + std::to_wstring(index);
      RefPtr<IHTMLElement> radio = FindCommand(window, cid.c_str());
      if (!radio) break;
      rows += CString(std::to_wstring(index)) + L":" +
              radio->get_parentElement()->get_innerText().Trim() +
              (radio->getAttribute(L"checked") == L"true" ? L"*" : L"") + L"|";
    }
    return rows;
  }

  TestRegistryKey key_;
};

TEST_F(LanguageDlgTest, ChoosingMarksTheRowAndApplyStoresIt) {
  StoreList({L"English", L"Pseudo"});
  StoreCurrent(L"English");
  CLanguageSettings settings(key_.path().c_str());
  std::vector<CString> shown;
  ModalDriver driver([&](CHtmlPageDlg& window) {
    shown.push_back(Rows(window));
    // With two rows, 1 is the last valid index, 7 lies past the end and -1 before the start. The
    // last two clicks must leave the mark on row 1, so three equal entries follow the first.
    for (const wchar_t* cid : {L"rbLang1", L"rbLang7", L"rbLang-1"}) {
      ClickCommand(window, cid);
      shown.push_back(Rows(window));
    }
    ClickCommand(window, L"btn_apply");
  });
  CLanguageDlg window(L"Common\\hslanguage_layout.html", L"English", nullptr, &settings);
  EXPECT_EQ(window.DoModal(), IDOK);
  // A language without a name in the shown language shows its folder name.
  EXPECT_EQ(shown, (std::vector<CString>{L"0:English*|1:Pseudo|", L"0:English|1:Pseudo*|",
                                         L"0:English|1:Pseudo*|", L"0:English|1:Pseudo*|"}));
  EXPECT_EQ(Current(), L"Pseudo");
  EXPECT_EQ(settings.GetLanguage(), L"Pseudo");
  EXPECT_EQ(driver.captions, std::vector<std::wstring>{L"Language"});
}

TEST_F(LanguageDlgTest, NoChoiceYetMarksNothingAndCloseStoresNothing) {
  StoreList({L"English", L"Pseudo"});
  CLanguageSettings settings(key_.path().c_str());
  CString rows;
  ModalDriver driver([&](CHtmlPageDlg& window) {
    rows = Rows(window);
    ClickCommand(window, L"rbLang1");
    CloseWithButton(window);
  });
  CLanguageDlg window(L"Common\\hslanguage_layout.html", L"English", nullptr, &settings);
  EXPECT_EQ(window.DoModal(), IDCANCEL);
  EXPECT_EQ(rows, L"0:English|1:Pseudo|");
  // "x_x" is what the settings hold while no language is chosen. The click on row 1 only moved the
  // mark; closing discards it.
  EXPECT_EQ(Current(), L"x_x");
}

TEST_F(LanguageDlgTest, WithNoListWrittenTheLanguageFoldersAreOfferedAndChoosingOneWorks) {
  TempFolder pages;
  // Common is created next to English to show that it is not offered as a language: only one row
  // appears.
  for (const wchar_t* folder : {L"Common", L"English"}) {
    ASSERT_TRUE(CreateDirectoryW(pages.Child(folder).c_str(), nullptr)) << folder;
  }
  CLanguageSettings settings(key_.path().c_str(), pages.path().c_str());
  std::vector<CString> shown;
  ModalDriver driver([&](CHtmlPageDlg& window) {
    shown.push_back(Rows(window));
    ClickCommand(window, L"rbLang0");
    shown.push_back(Rows(window));
    ClickCommand(window, L"btn_apply");
  });
  CLanguageDlg window(L"Common\\hslanguage_layout.html", L"English", nullptr, &settings);
  EXPECT_EQ(window.DoModal(), IDOK);
  EXPECT_EQ(shown, (std::vector<CString>{L"0:English|", L"0:English*|"}));
  EXPECT_EQ(Current(), L"English");
  EXPECT_EQ(settings.GetLanguage(), L"English");
}

TEST_F(LanguageDlgTest, AnIncompleteListShowsTheErrorAndApplyStoresNothing) {
  // The count promises two items but only Item1 is written, which makes the list incomplete.
  DWORD count = 2;
  ASSERT_TRUE(WriteRegistryValue(HKEY_LOCAL_MACHINE, key_.path(), L"LanguageNumber", REG_DWORD,
                                 &count, sizeof(count)));
  ASSERT_TRUE(WriteRegistryText(HKEY_LOCAL_MACHINE, key_.path(), L"Item1", L"English"));
  StoreCurrent(L"English");
  CLanguageSettings settings(key_.path().c_str());
  CString area;
  ModalDriver driver([&](CHtmlPageDlg& window) {
    area = window.GetElement(L"LanguagesArea")->get_innerText();
    ClickCommand(window, L"btn_apply");
  });
  CLanguageDlg window(L"Common\\hslanguage_layout.html", L"English", nullptr, &settings);
  EXPECT_EQ(window.DoModal(), IDOK);
  EXPECT_NE(area.Find(L"Error no lang found"), -1) << area.str();
  // Trying to load the list created the absent Item2 with the placeholder text, so the key changes
  // even though apply stores nothing.
  EXPECT_EQ(ReadRegistryText(HKEY_LOCAL_MACHINE, key_.path(), L"Item2"), L"x_x");
  EXPECT_EQ(Current(), L"English");
}

}  // namespace
