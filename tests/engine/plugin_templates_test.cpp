/*
 * Writes small HTML fragments into a language folder named after the process id and checks that a
 * plugin takes its names and description from them. The fixture builds the folder tree before the
 * test and afterwards removes it together with the plugins' registry values.
 */
#include <gtest/gtest.h>

#include "htmlview/html_document.h"
#include "services/text_file.h"
#include "tests/support/test_plugin.h"
#include "tests/support/plugin_test_owner.h"
#include "tests/support/temp_folder.h"

namespace {

// Fragments are read from "html\<language>\..." beside the binary; each test
// uses a language folder of its own.
class PluginTemplatesTest : public testing::Test {
 protected:
  void SetUp() override {
    language_ = (L"QeLang" + std::to_wstring(GetCurrentProcessId())).c_str();
    root_ = std::wstring(GetProgramFolder()) + L"html\\" + language_.str();
    CreateDirectoryW((std::wstring(GetProgramFolder()) + L"html").c_str(), nullptr);
    // CreateDirectoryW makes one level at a time, so parents come first; the empty entry makes the
    // language folder itself.
    for (const wchar_t* folder : {L"", L"\\Plugins", L"\\Plugins\\PlgQeNamed"}) {
      CreateDirectoryW((root_ + folder).c_str(), nullptr);
    }
  }
  void TearDown() override {
    RemoveTree(root_);
    for (const wchar_t* id : {L"QeNamed", L"QeUnnamed"}) {
      RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kPluginsKey, id);
    }
  }
  void Write(const std::wstring& relative, const std::string& text) {
    ASSERT_TRUE(WriteFileBytes(root_ + L"\\Plugins\\" + relative, text));
  }

  CString language_;
  std::wstring root_;
};

TEST_F(PluginTemplatesTest, NamesAndTextsComeFromTheLanguageFolder) {
  Write(L"PlgQeNamed\\name.html", "Named cleaner");
  Write(L"PlgQeNamed\\fullname.html", "The named cleaner");
  Write(L"PlgQeNamed\\description.html", "<b>What it erases</b>");
  PluginTestOwner owner(language_);
  TestPlugin named(L"QeNamed", &owner);
  TestPlugin unnamed(L"QeUnnamed", &owner);
  EXPECT_EQ(named.GetName(), L"Named cleaner");
  EXPECT_EQ(named.GetFullName(), L"The named cleaner");
  // SetUp makes no PlgQeUnnamed folder, so a plugin without fragments has an empty name.
  EXPECT_EQ(unnamed.GetName(), L"");
  EXPECT_EQ(named.GetHtmlFolder(), L"html\\" + language_ + L"\\Plugins\\PlgQeNamed\\");

  RefPtr<IHTMLDocument> document = IHTMLDocument::Create();
  document->Load(L"<html><body><div id=InfoArea>old</div></body></html>");
  RefPtr<IHTMLElement> area = document->getElementById(L"InfoArea");
  EXPECT_EQ(named.ShowDescription(area), kViewWritten);
  EXPECT_EQ(area->get_innerHTML(), L"<b>What it erases</b>");
  // Only the description fragment was written, so the other two views report kViewMissing.
  EXPECT_EQ(named.RenderDetails(area), kViewMissing);
  EXPECT_EQ(named.RenderReport(area), kViewMissing);
  EXPECT_EQ(named.OnClick(L"cmd", area), 0);

  // Loading again replaces the earlier texts: a language without a folder clears the name rather
  // than keeping the old one.
  named.LoadTemplates(L"NoSuchLanguage");
  EXPECT_EQ(named.GetName(), L"");
}

}  // namespace
