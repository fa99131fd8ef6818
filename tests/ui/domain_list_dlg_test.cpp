/*
 * Runs the domain list dialog and checks its rows, its message boxes, the process-wide lists and
 * the files they are saved to. DoModal does not return before the dialog closes, so each test
 * first hands a callback to a ModalDriver; the callback clicks, collects what is shown and must
 * close the window itself. Typed names and deletions change the white list, a download replaces
 * the black one. The lists outlive a test, so the fixture empties them before and after it.
 */
#include "ui/domain_list_dlg.h"

#include <gtest/gtest.h>

#include <optional>

#include "cleaners/browsers/web_lists.h"
#include "services/text_file.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_registry.h"
#include "tests/ui/modal_driver.h"
#include "ui/message_box.h"

namespace {

// Each box is kept as caption, text and style joined by '|'. The 16 at the end of the expected
// texts is MB_ICONERROR with a plain OK button.
std::vector<std::wstring> boxes;
int RecordBox(HWND, const CString& text, const CString& caption, UINT style) {
  boxes.push_back(caption.str() + L"|" + text.str() + L"|" + std::to_wstring(style));
  return IDOK;
}

// The lists are the process's own, bound to "files\..." beside the test
// binary; the test makes that folder and removes it again.
class DomainListDlgTest : public testing::Test {
 protected:
  void SetUp() override {
    made_.emplace(std::wstring(GetProgramFolder()) + L"files");
    ASSERT_TRUE(made_->made());
    folder_ = made_->path();
    // Replaces the lines but leaves the list's changed flag as it was, so tests that depend on the
    // flag set it themselves.
    GetWhiteList().lines = {};
    GetBlackList().lines = {};
    boxes.clear();
    SetMessageBoxHandler(&RecordBox);
  }

  void TearDown() override {
    SetMessageBoxHandler(nullptr);
    // Otherwise a later download would still be directed to a test server that no longer exists.
    RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kSettingsKey, kBlackListAddressValue);
    GetWhiteList().lines = {};
    GetBlackList().lines = {};
  }

  // The texts of the list's first column, joined by '|'.
  static CString Rows(CDHtmlDialog& window) {
    CString rows;
    RefPtr<IHTMLElement> area = window.GetElement(L"DomListArea");
    // A list of one, which may be null: a page without a table gives an empty string.
    for (const RefPtr<IHTMLElement>& table : {FindTable(area)}) {
      if (!table) continue;
      for (const RefPtr<IHTMLElement>& row : table->get_rows()) {
        rows += row->get_cells()[0]->get_innerText() + L"|";
      }
    }
    return rows;
  }

  // Searches depth first and returns the first table, the element itself included, or null.
  static RefPtr<IHTMLElement> FindTable(const RefPtr<IHTMLElement>& element) {
    if (element->get_tagName() == L"TABLE") return element;
    for (const RefPtr<IHTMLElement>& child : element->get_children()) {
      if (RefPtr<IHTMLElement> table = FindTable(child)) return table;
    }
    return nullptr;
  }

  static void Type(CDHtmlDialog& window, const wchar_t* text) {
    window.GetElement(L"texNewDomain")->setAttribute(L"value", text);
    ClickCommand(window, L"btn_addnew");
  }

  void UseServer(const LoopbackHttpServer& server) {
    std::string url = server.Url("/quentoreraser/blacklist.txt");
    // Copies the URL character by character, which is enough because it is plain ASCII.
    std::wstring address(url.begin(), url.end());
    // A failed assertion leaves only this helper; the calling test goes on.
    ASSERT_TRUE(
        WriteRegistryText(HKEY_LOCAL_MACHINE, kSettingsKey, kBlackListAddressValue, address));
  }

  std::optional<MadeFolder> made_;
  std::wstring folder_;
};

TEST_F(DomainListDlgTest, TheWhiteListIsEditedInOrderAndSavedOnClose) {
  // The first name contains "btDel" itself, which the delete command further down depends on.
  GetWhiteList().lines = {L"abtDel.com", L"b.com"};
  std::vector<CString> shown;
  CString refused_text;
  ModalDriver driver([&](CHtmlPageDlg& window) {
    shown.push_back(Rows(window));
    Type(window, L" \t www.Zeta.com ");
    shown.push_back(Rows(window));
    EXPECT_EQ(window.GetElement(L"texNewDomain")->getAttribute(L"value"), L"");
    // One prefix is removed, not two, so this becomes ftp.x.org. It goes between b.com and
    // zeta.com, as the list is kept in order.
    Type(window, L"www.ftp.x.org");
    shown.push_back(Rows(window));
    // Refused with a word on what a name may hold, the text staying in the
    // box; an empty box asks for nothing.
    for (const wchar_t* refused : {L"a b.com", L"a/b.com", L"www.", L"  ftp.  ",
                                   L"https://www.news.example/page", L"not a site !!", L"", L" "}) {
      Type(window, refused);
      EXPECT_EQ(window.GetElement(L"texNewDomain")->getAttribute(L"value"), CString(refused));
    }
    const std::wstring refusal =
        L"Quentor Erase|A site's name may hold only letters, digits, dots, \"-\" and \"_\", such "
        L"as news.example. Type the name alone, without \"http://\", a page or blanks inside.|16";
    // Six boxes for eight inputs: the empty text and the single blank raise none.
    EXPECT_EQ(boxes, std::vector<std::wstring>(6, refusal));
    // A duplicate is dropped silently: the rows stay the same and the count of boxes is still 6
    // below.
    Type(window, L"b.com");  // already there
    shown.push_back(Rows(window));
    // Only the leading "btDel" is the command.
    EXPECT_TRUE(ClickCommand(window, L"btDelabtDel.com"));
    shown.push_back(Rows(window));
    EXPECT_EQ(boxes.size(), 6u);
    CloseWithButton(window);
  });
  CDomainListDlg window(false, L"Common\\domlist_layout.html", L"English", nullptr);
  EXPECT_EQ(window.DoModal(), IDCANCEL);
  EXPECT_EQ(shown, (std::vector<CString>{
                       L"abtDel.com|b.com|",
                       L"abtDel.com|b.com|zeta.com|",
                       L"abtDel.com|b.com|ftp.x.org|zeta.com|",
                       L"abtDel.com|b.com|ftp.x.org|zeta.com|",
                       L"b.com|ftp.x.org|zeta.com|",
                   }));
  EXPECT_EQ(ReadFileBytes(folder_ + L"\\web_whitelist.txt"), "b.com\r\nftp.x.org\r\nzeta.com\r\n");
}

TEST_F(DomainListDlgTest, TypedNamesAreKeptAsBrowsersStoreThem) {
  ModalDriver driver([&](CHtmlPageDlg& window) {
    Type(window, L"Mail.Example.org");
    Type(window, L"mail.example.ORG");  // already there
    // Letters outside ASCII are stored in the "xn--" form used in host names, so this becomes
    // xn--bcher-kva.de.
    Type(window, L"www.B\u00FCcher.de");
    Type(window, L"\u00FC\u00FC");
    EXPECT_EQ(Rows(window), L"mail.example.org|xn--bcher-kva.de|xn--tdaa|");
    CloseWithButton(window);
  });
  CDomainListDlg window(false, L"Common\\domlist_layout.html", L"English", nullptr);
  window.DoModal();
  EXPECT_EQ(ReadFileBytes(folder_ + L"\\web_whitelist.txt"),
            "mail.example.org\r\nxn--bcher-kva.de\r\nxn--tdaa\r\n");
}

// A list that cannot be saved says so on closing, naming its file; the edit
// stays in the list for the rest of the run.
TEST_F(DomainListDlgTest, AListThatCannotBeSavedSaysSoAndKeepsTheEdit) {
  const std::wstring path = folder_ + L"\\web_whitelist.txt";
  // A folder that bears the file's name makes the save fail.
  ASSERT_TRUE(CreateDirectoryW(path.c_str(), nullptr));  // nothing can be written there
  GetWhiteList().lines = {L"keep.example"};
  ModalDriver driver([&](CHtmlPageDlg& window) {
    Type(window, L"new.example");
    CloseWithButton(window);
  });
  CDomainListDlg window(false, L"Common\\domlist_layout.html", L"English", nullptr);
  window.DoModal();
  // Removed before the checks, so that it is not left in the way when the fixture clears its
  // folder.
  RemoveDirectoryW(path.c_str());
  EXPECT_EQ(boxes, std::vector<std::wstring>{
                       L"Quentor Erase|The white list could not be saved in " +
                       GetProgramPath(L"files\\web_whitelist.txt").str() +
                       L". The file may be read-only, held by another program or unreadable, or "
                       L"the disk may be full, so it is left as it was. Your change holds until "
                       L"the program ends.|16"});
  EXPECT_EQ(GetWhiteList().lines, (DomainLines{L"keep.example", L"new.example"}));
  // The failed save leaves the list marked as changed, together with the edit.
  EXPECT_TRUE(GetWhiteList().changed);
  // The list is shared by the whole process, so the mark is cleared to keep it from later tests.
  GetWhiteList().changed = false;
}

TEST_F(DomainListDlgTest, ClosingWithoutAChangeWritesNothing) {
  // The byte order mark, the capital and the unsorted order make a rewrite visible: a saved list
  // starts directly with its first name, as the tests above show.
  const std::string bytes =
      "\xEF\xBB\xBF"
      "B.com\r\na.com\r\n";
  const std::wstring path = folder_ + L"\\web_whitelist.txt";
  ASSERT_TRUE(WriteFileBytes(path, bytes));
  // Set to match the file, as if it had just been read, with no change pending.
  GetWhiteList().lines = {L"B.com", L"a.com"};
  GetWhiteList().changed = false;
  ModalDriver driver([&](CHtmlPageDlg& window) {
    // Going to the black list and back must not count as a change.
    ASSERT_TRUE(ClickCommand(window, L"btn_blacklist"));
    ASSERT_TRUE(ClickCommand(window, L"btn_whitelist"));
    CloseWithButton(window);
  });
  CDomainListDlg window(false, L"Common\\domlist_layout.html", L"English", nullptr);
  window.DoModal();
  EXPECT_EQ(ReadFileBytes(path), bytes);
}

TEST_F(DomainListDlgTest, EntriesAreShownAsTextAndTheirDeleteCommandNamesThem) {
  // One entry looks like markup and the other holds a quote, which could end an attribute early if
  // it were not escaped.
  GetWhiteList().lines = {L"<img src=x>", L"a\"b.com"};
  CString html;
  ModalDriver driver([&](CHtmlPageDlg& window) {
    html = window.GetElement(L"DomListArea")->get_innerHTML();
    EXPECT_EQ(Rows(window), L"<img src=x>|a\"b.com|");
    // The command is found by the whole name, so the quote must survive the way into the page and
    // back.
    EXPECT_TRUE(ClickCommand(window, L"btDela\"b.com"));
    EXPECT_EQ(Rows(window), L"<img src=x>|");
    CloseWithButton(window);
  });
  CDomainListDlg window(false, L"Common\\domlist_layout.html", L"English", nullptr);
  window.DoModal();
  EXPECT_EQ(html.Find(L"<img"), -1) << html.str();
  EXPECT_NE(html.Find(L"&lt;img src=x&gt;"), -1) << html.str();
}

TEST_F(DomainListDlgTest, TheBlackListIsReplacedByADownloadOnly) {
  GetBlackList().lines = {L"ads.example"};
  // The first line is a heading that the download must not turn into an entry; the two names after
  // it become the rows.
  LoopbackHttpServer good({{LoopbackHttpServer::Response(
      "200 OK", "[QuentorEraser Black List]\r\nnew.example\r\ntrack.example\r\n")}});
  LoopbackHttpServer missing({{LoopbackHttpServer::Response("404 Not Found", "")}});
  std::vector<CString> shown;
  ModalDriver driver([&](CHtmlPageDlg& window) {
    shown.push_back(Rows(window));
    // The white list's commands do nothing here.
    ClickDetachedControl(window, L"btn_addnew");
    // These buttons are not on the black list's page, so the clicks come from detached controls.
    ClickDetachedControl(window, L"btDelads.example");
    ClickDetachedControl(window, L"btn_blacklist");
    EXPECT_TRUE(window.GetElement(L"texNewDomain") == nullptr);
    // The failing server comes first, so the unchanged rows show that a refused download keeps the
    // old list.
    UseServer(missing);
    ClickCommand(window, L"btn_download");
    shown.push_back(Rows(window));
    UseServer(good);
    ClickCommand(window, L"btn_download");
    shown.push_back(Rows(window));
    // Closing from the white list must still save the downloaded black list, as the file check
    // below confirms.
    ClickCommand(window, L"btn_whitelist");
    CloseWithButton(window);
  });
  CDomainListDlg window(true, L"Common\\domlist_layout.html", L"English", nullptr);
  window.DoModal();
  EXPECT_EQ(shown, (std::vector<CString>{L"ads.example|", L"ads.example|",
                                         L"new.example|track.example|"}));
  EXPECT_EQ(GetBlackList().lines, (DomainLines{L"new.example", L"track.example"}));
  EXPECT_EQ(boxes, std::vector<std::wstring>{
                       L"Quentor Erase|The black list could not be downloaded: the server did not "
                       L"answer, or not with the whole list. Check the connection to the Internet "
                       L"and try again. The list you had is kept.|16"});
  EXPECT_EQ(ReadFileBytes(folder_ + L"\\web_blacklist.txt"), "new.example\r\ntrack.example\r\n");
  // The add command sent in black mode did not reach the white list either.
  EXPECT_TRUE(GetWhiteList().lines.empty());
  // The mode lasts to the next opening.
  EXPECT_FALSE(window.IsBlackMode());
}

TEST_F(DomainListDlgTest, APrintThatCouldNotRunIsSaid) {
  GetBlackList().lines = {L"ads.example"};
  ModalDriver driver([&](CHtmlPageDlg& window) {
    // With no browser showing the view the print cannot run.
    ClickCommand(window, L"btn_print");
    // Ends the dialog directly, without the close button.
    window.EndDialog(IDCANCEL);
  });
  CDomainListDlg window(true, L"Common\\domlist_layout.html", L"English", nullptr);
  window.DoModal();
  EXPECT_EQ(boxes, std::vector<std::wstring>{L"Quentor Erase|The page could not be printed.|16"});
}

TEST_F(DomainListDlgTest, ALanguageChangeReloadsTheButtonsAndTheWhitePageAtOnce) {
  GetBlackList().lines = {L"ads.example"};
  CString buttons;
  CString black_rows;
  CString white_page;
  ModalDriver driver([&](CHtmlPageDlg& page) {
    // The driver passes the base class, and the cast holds because the dialog opened below is a
    // CDomainListDlg.
    auto& window = static_cast<CDomainListDlg&>(page);
    // No pages exist for this language, so whatever is reloaded comes out empty. That is how the
    // checks tell reloaded parts from kept ones.
    window.SetLanguage(nullptr, L"NoSuchLanguage");
    buttons = window.GetElement(L"CloseBtn")->get_innerHTML() +
              window.GetElement(L"PrintBtn")->get_innerHTML();
    // Kept from before the change until a download replaces it.
    ClickCommand(window, L"btn_print");
    // The black list's page is still the one loaded before the change, so its row remains.
    window.RefreshList();
    black_rows = Rows(window);
    EXPECT_TRUE(ClickCommand(window, L"btn_whitelist"));
    // The white list's page is loaded anew in the missing language and is therefore empty.
    white_page = window.GetElement(L"DomListArea")->get_innerHTML();
    window.EndDialog(IDCANCEL);
  });
  CDomainListDlg window(true, L"Common\\domlist_layout.html", L"English", nullptr);
  window.DoModal();
  EXPECT_EQ(buttons, L"");
  EXPECT_EQ(black_rows, L"ads.example|");
  EXPECT_EQ(white_page, L"");
}

}  // namespace
