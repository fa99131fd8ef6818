/*
 * Runs the two recent-document cleaners through scan, rendering, opening and erase, and compares
 * the HTML tables and opened paths with the plugins' own document lists. A test first fills the
 * Recent folder, the Office registry lists or a test Word server, then calls Run with erase false.
 * Details can be rendered only after that scan, and a report only after a second Run with erase
 * true; asked too early, both return kViewWrongState. Shell opens and message boxes end up in
 * static lists that the tests compare in order.
 */
#include <gtest/gtest.h>

#include <optional>

#include "cleaners/system/ms_office_rec_used_plugin.h"
#include "cleaners/system/recent_doc_click.h"
#include "cleaners/system/win_rec_used_plugin.h"
#include "htmlview/html_document.h"
#include "htmlview/html_element.h"
#include "services/shell_open.h"
#include "services/text_file.h"
#include "tests/support/plugin_test_owner.h"
#include "tests/support/test_registry.h"
#include "tests/support/word_server.h"
#include "tests/system/recent_folder_fixture.h"
#include "ui/message_box.h"

namespace {

using Lines = std::vector<std::wstring>;

// What the cleaners opened and said, for the test's lifetime; the shell
// answers `shell_answer`.
struct Outside {
  // Static because the handlers below capture nothing and can reach no instance. A second live
  // Outside would clear these lists and, on its end, take the handlers away from the first.
  static inline Lines opened;
  static inline Lines boxes;
  static inline bool shell_answer = true;

  // The statics outlive a test, so what the previous one recorded, and a shell_answer it set to
  // false, must be reset here.
  Outside() {
    opened.clear();
    boxes.clear();
    shell_answer = true;
    SetShellOpenHandler([](HWND, const CString& file, const CString&, const CString&) {
      opened.push_back(file.str());
      return shell_answer;
    });
    // The three parts are joined in the same order as in kCantOpen, so one string comparison
    // checks caption, style and text together. Answering IDOK at once keeps a test from waiting
    // for a user.
    SetMessageBoxHandler([](HWND, const CString& text, const CString& caption, UINT style) {
      boxes.push_back(caption.str() + L"|" + std::to_wstring(style) + L"|" + text.str());
      return IDOK;
    });
  }
  ~Outside() {
    SetShellOpenHandler(nullptr);
    SetMessageBoxHandler(nullptr);
  }
};

class RecentDocPluginTest : public RecentFolderTest {
 protected:
  // Deletes the whole Office key of the current user, not just the values a test wrote, so that no
  // list entry reaches the next test's scan. Values that do not exist only give an error code,
  // which is ignored.
  ~RecentDocPluginTest() override {
    for (const wchar_t* id : {L"WinRecUsed", L"MSOfficeRecUsed"}) {
      RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kPluginsKey, id);
    }
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Office");
  }

  PluginTestOwner::Notice Run(CPlugin& plugin, bool erase) {
    return owner_.Run(plugin, cancel_.Get(), erase);
  }
  // Loads a new page on each call, so a table left by an earlier render cannot be mistaken for the
  // new one. Read the rows of one render before calling this again.
  ElementRef Area() {
    document_->Load(L"<html><body><div id=DetailsArea></div></body></html>");
    return document_->getElementById(L"DetailsArea");
  }
  // Each row's cells' text joined by "|", and the cid of its first cell's link.
  Lines Rows(const wchar_t* table_id) {
    // A missing table gives an empty list, so the caller's comparison fails instead of a null
    // element being used.
    Lines rows;
    ElementRef table = document_->getElementById(table_id);
    if (!table) return rows;
    for (const ElementRef& row : table->get_rows()) {
      std::wstring line;
      for (const ElementRef& cell : row->get_cells()) {
        // Each cell adds its bar even when it is empty: a total row of three cells, the last two
        // empty, reads "Documents: 3|||".
        line += cell->get_innerText().str() + L"|";
        for (const ElementRef& child : cell->get_children()) {
          // The direct children of every cell are searched, so a cid in a later cell would also
          // show up in the line and break the comparison. A linked first row begins "one
          // &|WinDocId-1|".
          if (child->hasAttribute(L"cid")) line += child->getAttribute(L"cid").str() + L"|";
        }
      }
      rows.push_back(line);
    }
    return rows;
  }
  std::wstring Document(const std::wstring& name) {
    std::wstring path = documents_.Child(name);
    // EXPECT and not ASSERT: the latter returns without a value, which does not compile in a
    // function returning a string.
    EXPECT_TRUE(WriteFileBytes(path, "content"));
    return path;
  }

  // Tests pass its address to their plugins. Those are locals of the test body, so they are
  // destroyed before this member is.
  PluginTestOwner owner_;
  // Manual-reset, created unsignalled and not set by any test here, so every run goes on to its
  // end.
  ScopedHandle cancel_{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  RefPtr<IHTMLDocument> document_ = IHTMLDocument::Create();
  Outside outside_;
};

// Must match character for character what the message box handler records. MB_ICONERROR is 16, so
// the middle part is "16", and a box with any further style flag would not compare equal.
const std::wstring kCantOpen = L"Quentor Erase|" + std::to_wstring(MB_ICONERROR) + L"|" +
                               LoadTextFileUtf8(L"html\\English\\cantopenfile.html").str();

// Exposes the very list the rows are numbered from, so a test can build its expectations in scan
// order without assuming what that order is.
class TestedWinRecUsedPlugin : public CWinRecUsedPlugin {
 public:
  using CWinRecUsedPlugin::CWinRecUsedPlugin;
  const RecentDocList& Documents() const { return documents; }
};

// The two lists stay apart because each has its own id prefix and its own numbering.
class TestedMSOfficeRecUsedPlugin : public CMSOfficeRecUsedPlugin {
 public:
  using CMSOfficeRecUsedPlugin::CMSOfficeRecUsedPlugin;
  const RecentDocList& WordDocuments() const { return wordDocuments; }
  const RecentDocList& OfficeDocuments() const { return officeDocuments; }
  PluginStatistics Stats() const { return stats; }
};

// The rows the documents give, with ids of the prefix numbered from 1.
Lines ExpectedRows(const RecentDocList& docs, const std::wstring& prefix, bool with_ids = true) {
  Lines rows;
  for (const RecentDoc& doc : docs) {
    // rows.size() still counts only the earlier rows here: 0 for the first document, which gives
    // 1. Every call starts again from 1.
    std::wstring id = with_ids ? prefix + std::to_wstring(rows.size() + 1) + L"|" : L"";
    rows.push_back(doc.name.str() + L"|" + id + doc.typeName.str() + L"|" + doc.path.str() + L"|");
  }
  return rows;
}

Lines Cut(Lines rows, size_t count) {
  // Without the min, a list shorter than count would be padded with empty strings.
  rows.resize(std::min(rows.size(), count));
  return rows;
}

TEST_F(RecentDocPluginTest, WindowsRowsOpenTheirDocumentsInListOrder) {
  TestedWinRecUsedPlugin plugin(&owner_);
  EXPECT_EQ(plugin.GetId(), L"WinRecUsed");
  // Nothing has been scanned yet, so there are no details to show.
  EXPECT_EQ(plugin.RenderDetails(Area()), kViewWrongState);
  // The ampersands in the name and in the path must survive being written as HTML and read back as
  // text.
  AddLink(L"one &", Document(L"a&b.txt"));
  AddLink(L"two", Document(L"second.txt"));
  // Only the target is missing; the shortcut itself exists, so the scan still lists it and makes
  // three documents.
  AddLink(L"three", documents_.Child(L"missing.txt"));

  ASSERT_EQ(Run(plugin, false).result, kResultDone);
  ASSERT_EQ(plugin.Documents().size(), 3u);
  ASSERT_EQ(plugin.RenderDetails(Area()), kViewWritten);
  Lines rows = Rows(L"WinRecUsedRows");
  // Three documents and the row with the total.
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(Cut(rows, 3), ExpectedRows(plugin.Documents(), L"WinDocId-"));
  EXPECT_EQ(rows.back(), L"Documents: 3|||");

  // Rows are numbered 1 to 3, so -1, 0 and 4 name none. They must neither open anything nor show a
  // box, or the lists compared below would be longer than expected.
  for (int n = -1; n <= 4; ++n) plugin.OpenDoc(n);
  Lines opened;
  Lines boxes;
  // Follows the plugin's own order, which is the order in which the loop above opened the rows.
  for (const RecentDoc& doc : plugin.Documents()) {
    if (doc.name == L"three") {
      boxes.push_back(kCantOpen);  // a missing document is not handed to the shell
    } else {
      opened.push_back(doc.path.str());
    }
  }
  EXPECT_EQ(outside_.opened, opened);
  EXPECT_EQ(outside_.boxes, boxes);
}

TEST_F(RecentDocPluginTest, WhenTheShellRefusesTheUserIsTold) {
  TestedWinRecUsedPlugin plugin(&owner_);
  AddLink(L"one", Document(L"one.txt"));
  ASSERT_EQ(Run(plugin, false).result, kResultDone);
  Outside::shell_answer = false;
  plugin.OpenDoc(1);
  // The document exists and the handler records the path before it refuses, so the box comes from
  // the shell's answer and not from the check for a missing file.
  EXPECT_EQ(outside_.opened.size(), 1u);
  EXPECT_EQ(outside_.boxes, Lines{kCantOpen});
}

TEST_F(RecentDocPluginTest, TheWindowsEraseReportsEveryRowAndCountsTheLinks) {
  TestedWinRecUsedPlugin plugin(&owner_);
  const std::wstring document = Document(L"doc.txt");
  const std::wstring link = AddLink(L"doc", document);
  // Taken before the erase, which deletes the shortcut. The statistics must give the shortcut's
  // size, not that of the document it points to.
  const uint64_t size = ReadFileBytes(link).size();
  ASSERT_EQ(Run(plugin, false).result, kResultDone);
  EXPECT_EQ(plugin.RenderReport(Area()), kViewWrongState);
  ASSERT_EQ(Run(plugin, true).result, kResultDone);
  EXPECT_EQ(GetFileAttributesW(link.c_str()), INVALID_FILE_ATTRIBUTES);
  // Erasing a recent entry removes the shortcut and must leave the user's document as it was.
  EXPECT_EQ(ReadFileBytes(document), "content");
  PluginStatistics stats = plugin.GetStatistics();
  EXPECT_EQ(stats.LastNum, 1);
  EXPECT_EQ(stats.LastSize, size);
  ASSERT_EQ(plugin.RenderReport(Area()), kViewWritten);
  // The list has to outlive the erase, because the report is still compared with its type name.
  const RecentDoc& doc = plugin.Documents().front();
  // Report rows have a fourth cell for the result, hence four bars after the total. They carry no
  // link, as a cid would appear behind the name.
  EXPECT_EQ(
      Rows(L"WinRecUsedReport"),
      (Lines{L"doc|" + doc.typeName.str() + L"|" + document + L"|Erased|", L"Documents: 1||||"}));
}

TEST_F(RecentDocPluginTest, AnEmptyRecentFolderShowsNoItemsAndTheOkIcon) {
  TestedWinRecUsedPlugin plugin(&owner_);
  ASSERT_EQ(Run(plugin, false).result, kResultDone);
  ElementRef area = Area();
  ASSERT_EQ(plugin.RenderDetails(area), kViewWritten);
  std::wstring html = area->get_innerHTML().str();
  EXPECT_NE(html.find(L"No items were found."), std::wstring::npos) << html;
  EXPECT_NE(html.find(L"icon-ok"), std::wstring::npos) << html;
  // The id is well formed, but with no rows there is no document 1, so the click counts as
  // ignored.
  EXPECT_EQ(plugin.OnClick(L"WinDocId-1", area), CRecentDocPlugin::kClickIgnored);
}

TEST_F(RecentDocPluginTest, OfficeRowsNumberWordAndOfficeDocumentsEachFromOne) {
  TestedMSOfficeRecUsedPlugin plugin(&owner_);
  EXPECT_EQ(plugin.GetId(), L"MSOfficeRecUsed");
  const std::wstring office_doc = Document(L"sheet.xls");
  const std::wstring word_doc = Document(L"letter.doc");
  // Each entry is a folder and a file name joined by a bar. The second does not exist on disk, and
  // its angle brackets would be lost in the table if they were written unescaped.
  TestWordServer word({documents_.path() + L"|letter.doc", L"C:\\qe-missing|x<y>.doc"});
  ASSERT_TRUE(word.registered());
  const std::wstring excel = L"Software\\Microsoft\\Office\\11.0\\Excel\\Recent Files";
  ASSERT_TRUE(WriteRegistryText(HKEY_CURRENT_USER, excel, L"File1", office_doc));
  ASSERT_TRUE(WriteRegistryText(HKEY_CURRENT_USER, excel, L"File2", L"C:\\qe-missing\\b.ppt"));

  ASSERT_EQ(Run(plugin, false).result, kResultDone);
  ASSERT_EQ(plugin.WordDocuments().size(), 2u);
  ASSERT_EQ(plugin.OfficeDocuments().size(), 2u);
  ASSERT_EQ(plugin.RenderDetails(Area()), kViewWritten);
  // Word's rows come first, then Office's, whose numbers start again from 1 under the other
  // prefix. The total spans both lists: 2 + 2 = 4.
  Lines expected = ExpectedRows(plugin.WordDocuments(), L"MSWDocId-");
  for (const std::wstring& row : ExpectedRows(plugin.OfficeDocuments(), L"MSODocId-")) {
    expected.push_back(row);
  }
  expected.push_back(L"Documents: 4|||");
  EXPECT_EQ(Rows(L"MSOfficeRecUsedRows"), expected);

  // Office row 1 is the sheet, Word row 1 the letter.
  OpenRecentDoc(L"MSODocId-1", nullptr, &plugin);
  OpenRecentDoc(L"MSWDocId-1", nullptr, &plugin);
  EXPECT_EQ(outside_.opened, (Lines{office_doc, word_doc}));
  // Word has two rows, so 3 lies past the end, and 0 lies before the first Office row. The count
  // of opened files must stay at 2.
  plugin.OpenWordDoc(3);
  plugin.OpenOfficeDoc(0);
  EXPECT_EQ(outside_.opened.size(), 2u);

  ASSERT_EQ(Run(plugin, true).result, kResultDone);
  EXPECT_EQ(plugin.Stats().LastNum, 4);
  // Four list entries are counted, but the erase adds no bytes for them.
  EXPECT_EQ(plugin.Stats().LastSize, 0u);
  EXPECT_EQ(TestWordServer::Files(), Lines{});
  ASSERT_EQ(plugin.RenderReport(Area()), kViewWritten);
  Lines report = Rows(L"MSOfficeRecUsedReport");
  ASSERT_EQ(report.size(), 5u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_NE(report[i].find(L"|Erased|"), std::wstring::npos) << report[i];
  }
  // Row 1 is the second Word document, and "x<y>.doc|" is 9 characters long with its bar.
  EXPECT_EQ(report[1].substr(0, 9), L"x<y>.doc|");
}

// Word refusing a delete, or its server gone between the scan and the erase:
// Word's rows read Failed and none of them is counted.
TEST_F(RecentDocPluginTest, AWordThatRefusesOrIsGoneFailsOnlyItsOwnRows) {
  const std::wstring access = L"Software\\Microsoft\\Office\\11.0\\Access\\Settings";
  for (bool gone : {false, true}) {
    SCOPED_TRACE(gone ? "gone" : "refuses");
    TestedMSOfficeRecUsedPlugin plugin(&owner_);
    // Optional, so that the server can be destroyed halfway through the pass while the plugin
    // lives on.
    std::optional<TestWordServer> word;
    word.emplace(Lines{L"C:\\qe-missing|a.doc", L"C:\\qe-missing|c.doc"});
    ASSERT_TRUE(word->registered());
    // Written in every pass, since the erase of the previous one is expected to have taken the
    // entry out.
    ASSERT_TRUE(WriteRegistryText(HKEY_CURRENT_USER, access, L"MRU1", L"C:\\qe-missing\\b.mdb"));
    ASSERT_EQ(Run(plugin, false).result, kResultDone);
    ASSERT_EQ(plugin.WordDocuments().size(), 2u);
    if (gone) {
      word.reset();
    } else {
      // S_FALSE is a success code to COM, so a plain SUCCEEDED check would take this refusal for a
      // deletion.
      TestWordServer::SetDeleteResult(S_FALSE);
    }
    EXPECT_EQ(Run(plugin, true).result, kResultErrors);
    // Of the three rows only the Access entry is erased; the two Word rows fail and add nothing.
    EXPECT_EQ(plugin.Stats().LastNum, 1);
    ASSERT_EQ(plugin.RenderReport(Area()), kViewWritten);
    Lines report = Rows(L"MSOfficeRecUsedReport");
    ASSERT_EQ(report.size(), 4u);
    EXPECT_NE(report[0].find(L"|Failed|"), std::wstring::npos) << report[0];
    EXPECT_NE(report[1].find(L"|Failed|"), std::wstring::npos) << report[1];
    EXPECT_NE(report[2].find(L"|Erased|"), std::wstring::npos) << report[2];
  }
}

TEST_F(RecentDocPluginTest, OnlyPlainRowNumbersOpen) {
  TestedWinRecUsedPlugin windows(&owner_);
  TestedMSOfficeRecUsedPlugin office(&owner_);
  const std::wstring document = Document(L"one.txt");
  AddLink(L"one", document);
  const std::wstring access = L"Software\\Microsoft\\Office\\11.0\\Access\\Settings";
  // Both cleaners list the same document as row 1, so one expected path serves whichever prefix a
  // command has.
  ASSERT_TRUE(WriteRegistryText(HKEY_CURRENT_USER, access, L"MRU1", document));
  ASSERT_EQ(Run(windows, false).result, kResultDone);
  ASSERT_EQ(Run(office, false).result, kResultDone);
  // is_command depends on the prefix alone, opens also on the number. "01" still means row 1, but
  // signs, blanks and trailing characters open nothing. 4294967297 is 2^32 + 1 and would wrap to 1
  // if it were cut to 32 bits. "MSWDocId-1" is a proper command, yet this test sets up no Word
  // document for it to open.
  const struct {
    const wchar_t* command;
    bool is_command;
    bool opens;
  } cases[] = {
      {L"WinDocId-1", true, true},   {L"WinDocId-01", true, true},
      {L"MSODocId-1", true, true},   {L"MSWDocId-1", true, false},
      {L"WinDocId-", true, false},   {L"WinDocId-0", true, false},
      {L"WinDocId-1x", true, false}, {L"WinDocId- 1", true, false},
      {L"WinDocId-+1", true, false}, {L"WinDocId--1", true, false},
      {L"MSODocId-1.", true, false}, {L"WinDocId-4294967297", true, false},
      {L"windocid-1", false, false}, {L"xWinDocId-1", false, false},
      {L"WinDocId1", false, false},  {L"icqlite5-1", false, false},
  };
  for (const auto& c : cases) {
    // The list grows with each open, so it is emptied to show what this one command did.
    outside_.opened.clear();
    EXPECT_EQ(IsRecentDocCommand(c.command), c.is_command) << c.command;
    OpenRecentDoc(c.command, &windows, &office);
    EXPECT_EQ(outside_.opened, c.opens ? Lines{document} : Lines{}) << c.command;
  }
  // Each prefix goes to its own cleaner only.
  outside_.opened.clear();
  // Row 1 exists in both cleaners, so a command sent to the wrong one would open the document. A
  // null plugin for the command's own prefix must simply be passed over.
  OpenRecentDoc(L"MSODocId-1", &windows, nullptr);
  OpenRecentDoc(L"WinDocId-1", nullptr, &office);
  EXPECT_TRUE(outside_.opened.empty());
}

}  // namespace
