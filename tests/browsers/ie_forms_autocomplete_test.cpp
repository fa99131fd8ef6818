/*
 * Runs a form-data cleaner against a registry tree that each test builds under the current user's
 * key and then locks. A scan fills the plugin's domain map from the tree's entries, and a later
 * erase works on what that scan found. Outcomes are checked from three sides: the keys with their
 * access lists, the plugin's counters, and table rows rendered into a fresh HTML document. A view
 * asked for before its run answers kViewWrongState, so the scan has to precede the details and the
 * erase has to precede the report.
 */
#include "cleaners/browsers/ie_forms_autocomplete_plugin.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <set>

#include "htmlview/html_document.h"
#include "htmlview/html_element.h"
#include "tests/browsers/form_data_tree.h"
#include "tests/services/key_locks.h"
#include "tests/support/plugin_test_owner.h"
#include "tests/support/table_text.h"

namespace {

// Opens the inherited map and counters to the tests by reference, so they show the state after the
// latest run and are not snapshots.
class TestedFormsPlugin : public CIEFormsAutocompletePlugin {
 public:
  using CIEFormsAutocompletePlugin::CIEFormsAutocompletePlugin;
  const CDomainMap& Domains() const { return domains; }
  const PluginStatistics& Stats() const { return stats; }
};

// The entries' access lists, the user's tree as locked before the work.
std::vector<std::wstring> ListsOf(const std::wstring& key) {
  return TreeDacls(HKEY_CURRENT_USER, key);
}

class IEFormsAutocompleteTest : public testing::Test {
 protected:
  PluginTestOwner::Notice Run(bool erase) { return owner_.Run(plugin_, cancel_.Get(), erase); }
  // Loading replaces the whole page, so rows left by an earlier view cannot pass for the new
  // one's.
  ElementRef Area() {
    document_->Load(L"<html><body><div id=DetailsArea></div></body></html>");
    return document_->getElementById(L"DetailsArea");
  }
  std::vector<std::wstring> Rows(const wchar_t* table_id) {
    return TableRowTexts(*document_, table_id);
  }
  std::vector<std::wstring> Details() {
    EXPECT_EQ(plugin_.RenderDetails(Area()), kViewWritten);
    return Rows(L"IEFormsAutocompleteRows");
  }
  std::vector<std::wstring> Report() {
    EXPECT_EQ(plugin_.RenderReport(Area()), kViewWritten);
    return Rows(L"IEFormsAutocompleteReport");
  }

  FormDataTree tree_{UserSidText()};
  // Must stay above plugin_, which is built with its address and has to be destroyed first.
  PluginTestOwner owner_;
  TestedFormsPlugin plugin_{&owner_};
  // Manual reset: once set, the event stays signalled, so later runs in the same test are
  // cancelled too.
  ScopedHandle cancel_{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  RefPtr<IHTMLDocument> document_ = IHTMLDocument::Create();
};

TEST_F(IEFormsAutocompleteTest, TheScanCountsEntriesByFieldOrSiteInTheLockedTree) {
  // The counted names here are the ones ending in a lowercase "a": both q entries, formula, the
  // site, the tag and the mailto entry. StringIndex, StringDatA and plain drop out. The key is the
  // text before the suffix, but the web address shrinks to example.org and the mailto entry is
  // filed under system.
  ASSERT_TRUE(
      tree_.AddEntries({L"q:StringData", L"q:otherdata", L"q:StringIndex", L"email:StringDatA",
                        L"formula", L"plain", L"http://www.example.org/login:StringData",
                        L"<i>tag</i>&amp:StringData", L"mailto:me:StringData"}));
  ASSERT_TRUE(tree_.Lock());
  const std::vector<std::wstring> locked = ListsOf(tree_.Top());
  // Nine entries plus the Top, Data, TypeKey and ItemKey levels above them.
  ASSERT_EQ(locked.size(), 13u);
  ASSERT_EQ(DaclText(HKEY_CURRENT_USER, tree_.ItemKey()), kSystemOnly);
  EXPECT_EQ(plugin_.GetName(), L"Form AutoComplete");
  EXPECT_EQ(plugin_.RenderDetails(Area()), kViewWrongState);

  ASSERT_EQ(Run(false).result, kResultDone);
  EXPECT_EQ(ListsOf(tree_.Top()), locked);
  const std::map<std::wstring, int> expected = {
      {L"q", 2}, {L"formula", 1}, {L"example.org", 1}, {L"<i>tag</i>&amp", 1}, {L"system", 1}};
  std::map<std::wstring, int> counted;
  for (const auto& [key, entry] : plugin_.Domains()) {
    EXPECT_EQ(entry.name, key);
    counted[key] = entry.count;
  }
  EXPECT_EQ(counted, expected);

  // Most entries first; the names as text, not markup.
  std::vector<std::wstring> rows = Details();
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[0], L"q");
  // The four names with one entry each tie, so their order is left open. Only q, the first row,
  // and the total, the last, have fixed places.
  EXPECT_EQ(std::set<std::wstring>(rows.begin() + 1, rows.end() - 1),
            (std::set<std::wstring>{L"formula", L"example.org", L"<i>tag</i>&amp", L"system"}));
  EXPECT_EQ(rows.back(), L"Fields and web sites: 5");
  std::wstring html = document_->getElementById(L"DetailsArea")->get_innerHTML().str();
  EXPECT_NE(html.find(L"&lt;i&gt;tag&lt;/i&gt;&amp;amp"), std::wstring::npos) << html;
}

TEST_F(IEFormsAutocompleteTest, EachHundredSubkeysAddADotToTheProgress) {
  std::vector<std::wstring> names;
  // Odd indexes end in StringData and are counted, 125 in all; even ones are not. Two dots for 250
  // subkeys show that progress follows the subkeys read, since 125 counted ones would give a
  // single dot.
  for (int index = 0; index < 250; ++index) {
    names.push_back(L"field" + std::to_wstring(index) + (index % 2 ? L":StringData" : L":x"));
  }
  ASSERT_TRUE(tree_.AddEntries(names));
  ASSERT_TRUE(tree_.Lock());
  ASSERT_EQ(Run(false).result, kResultDone);
  EXPECT_EQ(plugin_.Domains().size(), 125u);
  std::vector<std::wstring> texts;
  for (const PluginTestOwner::Progress& progress : owner_.progress) texts.push_back(progress.text);
  EXPECT_EQ(texts, (std::vector<std::wstring>{L"Scanning", L"Scanning.", L"Scanning.."}));
}

TEST_F(IEFormsAutocompleteTest, TheEraseDeletesTheTypeKeyAloneAndPutsTheListsBack) {
  FormDataTree other(L"S-1-5-21-7-7-7-1001");
  ASSERT_TRUE(other.AddEntries({L"kept:StringData"}));
  ASSERT_TRUE(other.Lock());
  ASSERT_TRUE(tree_.AddEntries({L"a:StringData", L"a:Data", L"b:StringData"}));
  ASSERT_TRUE(tree_.AddKey(L"Data\\other-type\\entry"));
  ASSERT_TRUE(tree_.Lock());
  const std::vector<std::wstring> other_lists = ListsOf(other.Top());
  std::vector<std::wstring> kept_lists = ListsOf(tree_.Top());
  // Drops the lines the erase should remove. The "=" matches the type key itself and the backslash
  // the keys below it, so a sibling whose name merely starts the same way would stay.
  std::erase_if(kept_lists, [&](const std::wstring& line) {
    return line.rfind(tree_.TypeKey() + L"=", 0) == 0 ||
           line.rfind(tree_.TypeKey() + L"\\", 0) == 0;
  });
  // Of nine lines, the type key, the item key and three entries go. Top, Data, other-type and its
  // entry remain.
  ASSERT_EQ(kept_lists.size(), 4u);
  ASSERT_EQ(Run(false).result, kResultDone);
  EXPECT_EQ(plugin_.RenderReport(Area()), kViewWrongState);

  ASSERT_EQ(Run(true).result, kResultDone);
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, tree_.TypeKey()));
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, tree_.Data() + L"\\other-type\\entry"));
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, other.ItemKey() + L"\\kept:StringData"));
  EXPECT_EQ(ListsOf(tree_.Top()), kept_lists);
  EXPECT_EQ(ListsOf(other.Top()), other_lists);
  // Counts entries, not names: two for a and one for b.
  EXPECT_EQ(plugin_.Stats().LastNum, 3);
  EXPECT_EQ(plugin_.Stats().LastSize, 0u);

  std::vector<std::wstring> rows = Report();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], L"a|Erased");
  EXPECT_EQ(rows[1], L"b|Erased");
  EXPECT_EQ(rows[2], L"Fields and web sites: 2|");
}

TEST_F(IEFormsAutocompleteTest, ADeleteThatFailsReportsAnErrorAndCountsNothing) {
  ASSERT_TRUE(tree_.AddEntries({L"a:StringData", L"b:StringData", L"held:StringData"}));
  ASSERT_TRUE(tree_.Lock());
  // Locked after the tree, so this one entry gets a stricter list than its siblings and makes the
  // delete fail.
  ASSERT_TRUE(LockKey(HKEY_CURRENT_USER, tree_.ItemKey() + L"\\held:StringData", Unchangeable()));
  ASSERT_EQ(Run(false).result, kResultDone);
  ASSERT_EQ(plugin_.Domains().size(), 3u);

  EXPECT_EQ(Run(true).result, kResultErrors);
  EXPECT_EQ(plugin_.GetState(), kErased);
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, tree_.ItemKey() + L"\\held:StringData"));
  // A failed erase must still put back the lists of the four levels it passed through.
  for (const std::wstring& key : {tree_.Top(), tree_.Data(), tree_.TypeKey(), tree_.ItemKey()}) {
    EXPECT_EQ(DaclText(HKEY_CURRENT_USER, key), kSystemOnly) << key;
  }
  EXPECT_EQ(plugin_.Stats().LastNum, 0);
  EXPECT_EQ(plugin_.Stats().AllNum, 0);

  std::vector<std::wstring> rows = Report();
  ASSERT_EQ(rows.size(), 4u);
  // One held entry marks all three names as failed. Cutting each row at the bar keeps the check
  // independent of the row order.
  for (size_t row = 0; row < 3; ++row) {
    EXPECT_EQ(rows[row].substr(rows[row].find(L'|')), L"|Failed") << rows[row];
  }
  EXPECT_EQ(rows[3], L"Fields and web sites: 3|");
}

TEST_F(IEFormsAutocompleteTest, WithoutATreeNothingIsFoundAndTheEraseSucceeds) {
  ASSERT_EQ(Run(false).result, kResultDone);
  Details();
  std::wstring details = document_->getElementById(L"DetailsArea")->get_innerHTML().str();
  EXPECT_NE(details.find(L"No items were found."), std::wstring::npos) << details;
  EXPECT_NE(details.find(L"icon-ok"), std::wstring::npos) << details;
  EXPECT_NE(details.find(L"Fields and web sites: 0"), std::wstring::npos) << details;

  // With no tree there is nothing to delete, and that counts as success, not as an error.
  ASSERT_EQ(Run(true).result, kResultDone);
  ASSERT_EQ(plugin_.RenderReport(Area()), kViewWritten);
  std::wstring report = document_->getElementById(L"DetailsArea")->get_innerHTML().str();
  EXPECT_NE(report.find(L"No items were erased."), std::wstring::npos) << report;
  EXPECT_NE(report.find(L"Fields and web sites: 0"), std::wstring::npos) << report;
}

TEST_F(IEFormsAutocompleteTest, ACancelLeavesTheTreeAlone) {
  ASSERT_TRUE(tree_.AddEntries({L"a:StringData"}));
  ASSERT_TRUE(tree_.Lock());
  ASSERT_EQ(Run(false).result, kResultDone);
  SetEvent(cancel_.Get());
  EXPECT_EQ(Run(true).result, kResultCancelled);
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, tree_.ItemKey() + L"\\a:StringData"));
  EXPECT_EQ(plugin_.Stats().LastNum, 0);
  // The cancelled rescan also discards the earlier successful scan: the state falls back to
  // kNotScanned.
  EXPECT_EQ(Run(false).result, kResultCancelled);
  EXPECT_EQ(plugin_.GetState(), kNotScanned);
  EXPECT_EQ(DaclText(HKEY_CURRENT_USER, tree_.ItemKey()), kSystemOnly);
}

}  // namespace
