/*
 * Checks the domain list against real files in a temporary folder and against downloads from a
 * local HTTP server. Most tests write exact bytes, load them, change the list and compare the
 * bytes left on disk. Since a list may also save itself when destroyed, inner blocks set the
 * moment of that save, and `noSaveAtExit` turns it off where it would blur the result. The
 * download tests build on the same fixture with small limits and a list already bound to a file.
 */
#include "cleaners/browsers/domain_list.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "framework/scoped_handle.h"
#include "services/downloader.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/temp_folder.h"

namespace {

using Lines = DomainLines;

class DomainListTest : public testing::Test {
 protected:
  std::wstring Path(const wchar_t* name) { return folder_.Child(name); }
  std::wstring Write(const wchar_t* name, const std::string& bytes) {
    std::wstring path = Path(name);
    EXPECT_TRUE(WriteFileBytes(path, bytes));
    return path;
  }
  // Folders are left out, which also drops the "." and ".." entries that the search returns.
  int FilesInFolder() {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder_.path() + L"\\*").c_str(), &found);
    int count = 0;
    if (search == INVALID_HANDLE_VALUE) return 0;
    do {
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++count;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return count;
  }

  TempFolder folder_;
};

TEST_F(DomainListTest, LoadReadsEveryLineAndBindsTheFile) {
  std::wstring path =
      Write(L"list.txt", "b.com\r\na.com\nin\rside\r\n\r\nb\xC3\xBC\x63her.de\r\nlast");
  CDomainList list;
  list.noSaveAtExit = true;
  ASSERT_TRUE(list.Load(path.c_str()));
  EXPECT_EQ(list.filePath, path);
  EXPECT_EQ(list.lines, (Lines{L"b.com", L"a.com", L"in\rside", L"", L"b\u00FCcher.de", L"last"}));
  ASSERT_TRUE(list.Load(nullptr));  // loading again appends
  // The same six lines are read twice, and Load does not drop the copies.
  EXPECT_EQ(list.lines.size(), 12u);
}

// A path that does not open makes Load fall back on `filePath`; with none bound it fails and binds
// nothing.
TEST_F(DomainListTest, LoadOfAMissingFileNeedsABoundFileThatOpens) {
  CDomainList list;
  list.noSaveAtExit = true;
  EXPECT_FALSE(list.Load(Path(L"missing.txt").c_str()));
  EXPECT_TRUE(list.filePath.empty());

  std::wstring bound = Write(L"bound.txt", "x.com\r\n");
  list.filePath = bound;
  EXPECT_TRUE(list.Load(Path(L"missing.txt").c_str()));
  EXPECT_EQ(list.filePath, bound);
  EXPECT_EQ(list.lines, (Lines{L"x.com"}));
}

// The old contents have to be gone completely, and the line ends differ by use: CR LF in the file,
// LF alone in GetText.
TEST_F(DomainListTest, SaveWritesEveryLineWithCrLfThroughAReplacedFile) {
  std::wstring path = Write(L"list.txt", "old contents without a line end");
  CDomainList list;
  list.noSaveAtExit = true;
  list.lines = {L"a.com", L"b\u00FCcher.de", L"last"};
  ASSERT_TRUE(list.Save(path.c_str()));
  EXPECT_EQ(ReadFileBytes(path), "a.com\r\nb\xC3\xBC\x63her.de\r\nlast\r\n");
  EXPECT_EQ(FilesInFolder(), 1);  // no temporary file left beside it
  EXPECT_EQ(list.GetText(), "a.com\nb\xC3\xBC\x63her.de\nlast\n");

  // A last line without a line end survives a load and a save.
  Write(L"list.txt", "a.com\r\nno-end.com");
  CDomainList reread;
  reread.noSaveAtExit = true;
  ASSERT_TRUE(reread.Load(path.c_str()));
  // A null path saves to the file that Load bound.
  ASSERT_TRUE(reread.Save(nullptr));
  EXPECT_EQ(ReadFileBytes(path), "a.com\r\nno-end.com\r\n");

  reread.lines.clear();
  // An empty list is a valid one to save and leaves a file of zero bytes.
  ASSERT_TRUE(reread.Save(nullptr));
  EXPECT_EQ(ReadFileBytes(path), "");
}

TEST_F(DomainListTest, SaveFailsWithoutAFileOrAFolder) {
  CDomainList list;
  list.noSaveAtExit = true;
  list.lines = {L"a.com"};
  EXPECT_FALSE(list.Save(nullptr));
  // Save does not create the missing folder, and the failure leaves the lines in memory alone.
  EXPECT_FALSE(list.Save(Path(L"no-folder\\list.txt").c_str()));
  EXPECT_EQ(list.lines, (Lines{L"a.com"}));
}

TEST_F(DomainListTest, DestructorSavesUnlessTold) {
  // `saved.txt` does not exist yet, so its contents can only come from the destructor; `kept.txt`
  // would lose "before" if the flag were ignored.
  std::wstring saved = Path(L"saved.txt"), kept = Write(L"kept.txt", "before\r\n");
  {
    CDomainList list;
    list.filePath = saved;
    list.Add(L"a.com");
    CDomainList other;
    other.filePath = kept;
    other.noSaveAtExit = true;
    other.Add(L"b.com");
  }
  EXPECT_EQ(ReadFileBytes(saved), "a.com\r\n");
  EXPECT_EQ(ReadFileBytes(kept), "before\r\n");
}

TEST_F(DomainListTest, ReadsEachFormAndWritesOnlyAChangedListInIt) {
  using namespace std::string_literals;
  // The same two lines as UTF-8 without and with a mark, then as UTF-16 little-endian and
  // big-endian. The s suffix keeps the embedded NUL bytes, at which a plain literal would end.
  const std::string forms[] = {
      "keep.com\r\nMail.Example.org\r\n",
      "\xEF\xBB\xBFkeep.com\r\nMail.Example.org\r\n",
      "\xFF\xFEk\0e\0e\0p\0.\0c\0o\0m\0\r\0\n\0M\0a\0i\0l\0.\0E\0x\0a\0m\0p\0l\0e\0.\0o\0r\0g\0\r\0\n\0"s,
      "\xFE\xFF\0k\0e\0e\0p\0.\0c\0o\0m\0\r\0\n\0M\0a\0i\0l\0.\0E\0x\0a\0m\0p\0l\0e\0.\0o\0r\0g\0\r\0\n"s,
  };
  for (const std::string& bytes : forms) {
    SCOPED_TRACE(bytes.substr(0, 2));
    std::wstring path = Write(L"white.txt", bytes);
    {
      CDomainList unchanged;
      ASSERT_TRUE(unchanged.Load(path.c_str()));
      EXPECT_EQ(unchanged.lines, (Lines{L"keep.com", L"Mail.Example.org"}));
      EXPECT_TRUE(unchanged.Contains(L"mail.example.org"));
      // Neither call alters the lines, as the one name is present and the other absent, so the
      // list must not count as changed.
      unchanged.Add(L"keep.com");
      unchanged.Remove(L"missing.com");
      // The file is edited behind the list's back; a needless save in the destructor would bring
      // the old lines back and show up below.
      ASSERT_TRUE(WriteFileBytes(path, "edited.com\r\n"));
    }
    EXPECT_EQ(ReadFileBytes(path), "edited.com\r\n");  // nothing changed, nothing written
    // Puts the original form back, since the first half left plain "edited.com" in the file.
    Write(L"white.txt", bytes);
    {
      CDomainList changed;
      ASSERT_TRUE(changed.Load(path.c_str()));
      changed.Add(L"new.com");
    }
    // The expected bytes take their form from the original file, so a list saved in another
    // encoding or without its mark fails here.
    EXPECT_EQ(ReadFileBytes(path), EncodeListFile(L"keep.com\r\nMail.Example.org\r\nnew.com\r\n",
                                                  DecodeListFile(bytes).form));
  }
}

// What Notepad saves in the ANSI code page: no UTF-8 and no mark. Read so,
// its lines are what the user wrote, and a change goes back in that page.
TEST_F(DomainListTest, AFileInTheAnsiCodePageIsReadExactlyAndSavedInIt) {
  const std::string bytes = "keep.example\r\nm\xFCnchen.example\r\n";
  wchar_t name[16] = L"";
  // Eight is seven characters and the terminator: the test needs a code page in which \xFC is one
  // character by itself.
  ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, "m\xFCnchen", -1, name, 16), 8) << GetACP();
  std::wstring path = Write(L"white.txt", bytes);
  {
    CDomainList list;
    ASSERT_TRUE(list.Load(path.c_str()));
    EXPECT_EQ(list.form, ListFileForm::kAnsi);
    EXPECT_TRUE(list.readExactly);
    EXPECT_EQ(list.lines, (Lines{L"keep.example", name + std::wstring(L".example")}));
    list.Add(L"new.example");
    EXPECT_TRUE(list.Save(nullptr));
  }
  // Comparing with the original bytes shows that \xFC went back as the same single byte and not as
  // UTF-8.
  EXPECT_EQ(ReadFileBytes(path), bytes + "new.example\r\n");
}

// Lines compare as a typed name is stored: the file's text stays as written.
TEST_F(DomainListTest, LinesAreComparedAsTheNamesTheyWrite) {
  std::wstring path =
      Write(L"white.txt", " .B\xC3\xBC\x63her.example\r\n.dot.example\r\nspace.example \r\n");
  CDomainList list;
  list.noSaveAtExit = true;
  ASSERT_TRUE(list.Load(path.c_str()));
  // Names() drops the outer spaces and the leading dot, lowers the case and gives the xn-- form,
  // while `lines` keeps what the file says.
  EXPECT_EQ(list.Names(), (Lines{L"xn--bcher-kva.example", L"dot.example", L"space.example"}));
  for (const wchar_t* name : {L"xn--bcher-kva.example", L"dot.example", L"Space.example"}) {
    EXPECT_TRUE(list.Contains(name)) << name;
    // Each name is already there under its stored form, so Add must leave the list unchanged, even
    // for "Space.example".
    list.Add(name);
  }
  EXPECT_FALSE(list.changed);
  list.Remove(L"b\u00FCcher.example");
  list.Remove(L"dot.example");
  EXPECT_EQ(list.lines, (Lines{L"space.example "}));
}

// A read that failed leaves the list unknown: a save, even of a file that is
// free again by then, would put the few lines in memory over the user's list.
TEST_F(DomainListTest, AListWhoseReadFailedIsNeverSavedOverTheFile) {
  std::wstring path = Write(L"white.txt", "keep.example\r\nother.example\r\n");
  CDomainList list;
  list.noSaveAtExit = true;
  {
    // Share mode 0 makes every other open of the file fail while `held` lives.
    ScopedHandle held(
        CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held.IsValid());
    list.filePath = path;
    // Load returns true even so; only `unreadable` tells this list from an empty one.
    ASSERT_TRUE(list.Load(nullptr));
  }
  EXPECT_TRUE(list.unreadable);
  list.Add(L"new.example");
  // The file is free again here, so the refusals come from the list's own state and not from a
  // sharing error.
  EXPECT_FALSE(list.SaveIfChanged());
  EXPECT_FALSE(list.Save(path.c_str()));
  EXPECT_EQ(ReadFileBytes(path), "keep.example\r\nother.example\r\n");
  EXPECT_EQ(list.lines, (Lines{L"new.example"}));  // the edit stays for the run
}

// A read-only file is the user's word that it stays as it is.
TEST_F(DomainListTest, AReadOnlyFileIsNotSavedOver) {
  std::wstring path = Write(L"white.txt", "keep.example\r\n");
  ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
  CDomainList list;
  list.noSaveAtExit = true;
  ASSERT_TRUE(list.Load(path.c_str()));
  list.Add(L"new.example");
  EXPECT_FALSE(list.Save(nullptr));
  EXPECT_EQ(ReadFileBytes(path), "keep.example\r\n");
  // DeleteFileW refuses a read-only file, so the attribute is cleared to let the file be deleted.
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(DomainListTest, AFileThatCannotBeReadExactlyIsNeverWritten) {
  using namespace std::string_literals;
  // The first text is UTF-16 with an odd byte at its end; the second is marked UTF-8 but has \xC3
  // followed by "(", which is no continuation byte. The first literal is split so that the "a" is
  // not read as part of \xFE.
  for (const std::string& bytes : {"\xFF\xFE"
                                   "a\0.\0c\0\n\0x"s,
                                   "\xEF\xBB\xBF\xC3(\r\n"s}) {
    std::wstring path = Write(L"white.txt", bytes);
    {
      // `noSaveAtExit` stays off, so the bytes must survive both the refused Save and the
      // destructor.
      CDomainList list;
      ASSERT_TRUE(list.Load(path.c_str()));
      list.Add(L"new.com");
      EXPECT_FALSE(list.Save(nullptr));
    }
    EXPECT_EQ(ReadFileBytes(path), bytes);
  }
  // A file held open without sharing reads as nothing; it is no empty list.
  std::wstring path = Write(L"held.txt", "keep.com\r\n");
  {
    ScopedHandle held(
        CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held.IsValid());
    // Declared after `held`, the list is destroyed first, while the file is still locked.
    CDomainList list;
    list.filePath = path;
    ASSERT_TRUE(list.Load(nullptr));
    EXPECT_TRUE(list.lines.empty());
    EXPECT_TRUE(list.unreadable);
    list.Add(L"new.com");
  }
  EXPECT_EQ(ReadFileBytes(path), "keep.com\r\n");
  // Read again once free, or gone, it is no longer unreadable.
  for (const std::wstring& again : {path, path + L".missing"}) {
    CDomainList list;
    list.noSaveAtExit = true;
    list.filePath = again;
    list.unreadable = true;
    ASSERT_TRUE(list.Load(nullptr));
    EXPECT_FALSE(list.unreadable);
  }
}

TEST_F(DomainListTest, AddKeepsOrderAndRemoveTakesEveryCopy) {
  CDomainList list;
  list.noSaveAtExit = true;
  // Add inserts in sorted order and skips a name it already has, so four calls leave three lines.
  for (const wchar_t* domain : {L"b.com", L"a.com", L"c.com", L"a.com"}) list.Add(domain);
  EXPECT_EQ(list.lines, (Lines{L"a.com", L"b.com", L"c.com"}));
  // The copy is pushed into `lines` directly because Add would refuse it.
  list.lines.push_back(L"a.com");
  list.Remove(L"a.com");
  EXPECT_EQ(list.lines, (Lines{L"b.com", L"c.com"}));
  EXPECT_TRUE(list.Contains(L"c.com"));
  EXPECT_FALSE(list.Contains(L"a.com"));
}

// Starts each test with a list of one name that is the same in memory and on disk, so that a
// refused download can be shown to have touched neither.
class DomainListDownloadTest : public DomainListTest {
 protected:
  void SetUp() override {
    // The limits are static and shared by all lists, so TearDown has to restore them. At 1000
    // bytes and 500 ms the bad answers below break them quickly.
    CDomainList::SetDownloadLimits(1000, 500);
    list_.filePath = Write(L"black.txt", "old.com\r\n");
    list_.Load(nullptr);
    list_.noSaveAtExit = true;
  }
  void TearDown() override {
    CDomainList::SetDownloadLimits(CDownloader::kDefaultMaxBytes, CDownloader::kDefaultTimeLimitMs);
  }
  bool Download(const std::vector<LoopbackHttpServer::Step>& response) {
    // The server lives for this one call. Its address is plain ASCII, so widening it character by
    // character is exact.
    LoopbackHttpServer server(response);
    EXPECT_TRUE(server.IsListening());
    std::string url = server.Url("/quentoreraser/blacklist.txt");
    return list_.Download(std::wstring(url.begin(), url.end()).c_str(), nullptr);
  }
  // Both the lines and the file are compared, since a failed download could damage either one
  // alone.
  bool Unchanged() {
    return list_.lines == Lines{L"old.com"} && ReadFileBytes(list_.filePath) == "old.com\r\n";
  }
  static std::vector<LoopbackHttpServer::Step> Ok(const std::string& body) {
    return {{LoopbackHttpServer::Response("200 OK", body)}};
  }

  CDomainList list_;
};

TEST_F(DomainListDownloadTest, ReplacesTheListAndItsFile) {
  // A byte-order mark before the header is accepted, the header itself is not stored, and the line
  // with tags is skipped without failing the rest.
  ASSERT_TRUE(
      Download(Ok("\xEF\xBB\xBF[QuentorEraser Black List]\r\nads.example\r\n"
                  "<b>not a domain</b>\r\ntrack.example\r\n")));
  EXPECT_EQ(list_.lines, (Lines{L"ads.example", L"track.example"}));
  EXPECT_EQ(ReadFileBytes(list_.filePath), "ads.example\r\ntrack.example\r\n");
  // The 17 characters reach up to the colon; the port after it is left out of the comparison.
  EXPECT_EQ(list_.url.substr(0, 17), L"http://127.0.0.1:");

  // A header with no names after it is a valid list and empties the old one, unlike a body that
  // has no header.
  ASSERT_TRUE(Download(Ok("[QuentorEraser Black List]\n")));
  EXPECT_TRUE(list_.lines.empty());
  EXPECT_EQ(list_.LastDownloadFailure(), CDomainList::DownloadFailure::kNone);
  EXPECT_EQ(ReadFileBytes(list_.filePath), "");
}

TEST_F(DomainListDownloadTest, TakesInternationalNamesAsBrowsersStoreThem) {
  ASSERT_TRUE(
      Download(Ok("[QuentorEraser Black List]\nADS.Example\nb\xC3\xBC\x63her.de\n"
                  "\xC3\xBC\n<b>\xC3\xBC</b>\n")));
  EXPECT_EQ(list_.lines, (Lines{L"ads.example", L"xn--bcher-kva.de", L"xn--tda"}));
}

TEST_F(DomainListDownloadTest, RefusesABodyWithoutTheHeaderLine) {
  // The header must be the first line and have a line end: the bodies are empty, lack the LF, have
  // the header second, or are a web page.
  for (const char* body : {"", "[QuentorEraser Black List]", "list\n[QuentorEraser Black List]\n",
                           "<html>Not here</html>\n"}) {
    EXPECT_FALSE(Download(Ok(body))) << body;
    EXPECT_TRUE(Unchanged()) << body;
    EXPECT_EQ(list_.LastDownloadFailure(), CDomainList::DownloadFailure::kNotAList) << body;
  }
}

TEST_F(DomainListDownloadTest, RefusesIncompleteTransfers) {
  const std::string list = "[QuentorEraser Black List]\nnew.com\n";
  // Without a Content-Length the client cannot tell early how much is coming. The 20 pieces make
  // 120 bytes, well under the size limit, which leaves the time limit to stop them.
  std::vector<LoopbackHttpServer::Step> slow = {{"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n"}};
  for (int i = 0; i < 20; ++i) slow.push_back({"a.com\n", 100});
  // Each answer carries a proper header line, so only the transfer can be at fault: two error
  // statuses, 35 bytes where 100 were announced, a body over 1000 bytes, and the slow one.
  const std::vector<std::vector<LoopbackHttpServer::Step>> responses = {
      {{LoopbackHttpServer::Response("404 Not Found", list)}},
      {{LoopbackHttpServer::Response("500 Server Error", list)}},
      {{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\n" + list}},
      Ok(list + std::string(2000, 'a') + "\n"),
      slow,
  };
  for (size_t i = 0; i < responses.size(); ++i) {
    EXPECT_FALSE(Download(responses[i])) << i;
    EXPECT_TRUE(Unchanged()) << i;
    EXPECT_EQ(list_.LastDownloadFailure(), CDomainList::DownloadFailure::kNoAnswer) << i;
  }
}

TEST_F(DomainListDownloadTest, AFailedSaveIsAFailureAndKeepsTheList) {
  // The body is a good list, so the missing folder is what fails; the new names must not stay in
  // memory when they could not be saved.
  list_.filePath = Path(L"no-folder\\black.txt");
  EXPECT_FALSE(Download(Ok("[QuentorEraser Black List]\nnew.com\n")));
  EXPECT_EQ(list_.lines, (Lines{L"old.com"}));
  EXPECT_EQ(list_.LastDownloadFailure(), CDomainList::DownloadFailure::kNotSaved);
}

TEST_F(DomainListDownloadTest, NeedsAnAddressAndAFile) {
  CDomainList unbound;
  unbound.noSaveAtExit = true;
  // One call lacks the address and the next the file, and the unbound list has neither to fall
  // back on.
  EXPECT_FALSE(unbound.Download(nullptr, Path(L"x.txt").c_str()));
  EXPECT_FALSE(unbound.Download(L"http://127.0.0.1:1/", nullptr));
  EXPECT_FALSE(list_.Download((L"http://127.0.0.1/" + std::wstring(500, L'a')).c_str(), nullptr));
  EXPECT_TRUE(Unchanged());
}

// A name the ANSI code page has no character for cannot go into a list kept
// in that page: the save is refused, and the file keeps its bytes.
TEST_F(DomainListTest, AnAnsiListRefusesToSaveANameItCannotHold) {
  const std::string bytes = "keep.example\r\nm\xFCnchen.example\r\n";
  std::wstring path = Write(L"white.txt", bytes);
  CDomainList list;
  list.noSaveAtExit = true;
  ASSERT_TRUE(list.Load(path.c_str()));
  // The form matters here: a list held as UTF-8 or UTF-16 could store the name added below.
  ASSERT_EQ(list.form, ListFileForm::kAnsi);
  list.Add(L"\u4E2D\u6587.example");
  // Shows that the name did enter the list, so the failed save is not a case of nothing to write.
  ASSERT_TRUE(list.changed);
  EXPECT_FALSE(list.Save(nullptr));
  EXPECT_EQ(ReadFileBytes(path), bytes);
}

}  // namespace
