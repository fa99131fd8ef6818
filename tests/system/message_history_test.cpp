/*
 * Tests the message history cleaner on temporary folder trees and on registry values pointed at
 * them. Each test plants what it needs, then calls the collectors directly, runs the plugin, or
 * does both; Run(false) scans and Run(true) erases, and a test that erases scans first. The
 * outcome is read from the file lists, the statistics, the plugin's state, the rendered tables and
 * the disk. Calls to the shell and the message box end in static recorders, which the fixture
 * resets before each test.
 */
#include "cleaners/system/message_history_plugin.h"

#include <gtest/gtest.h>
#include <shlobj.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <utility>

#include "services/shell_open.h"
#include "tests/support/outside_tree.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_registry.h"
#include "tests/support/unix_link.h"
#include "tests/system/cleaner_test.h"
#include "tests/system/fixture_files.h"
#include "tests/system/registry_override.h"
#include "ui/history_open_click.h"
#include "ui/message_box.h"

namespace {

constexpr wchar_t kShellFolders[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr wchar_t kIcqPrefs[] = L"Software\\Mirabilis\\ICQ\\ICQPro\\DefaultPrefs";
// AddAccount makes one subkey per account below this key, and the fixture's destructor takes them
// out again.
constexpr wchar_t kMsnAccounts[] = L"Software\\Microsoft\\MSNMessenger\\PerPassportSettings";

class TestedHistoryPlugin : public CMessageHistoryPlugin {
 public:
  explicit TestedHistoryPlugin(CPluginOwner* owner) : CMessageHistoryPlugin(owner) {
    // With no pause the many scans here cost no waiting; the one test about the pause sets its
    // own.
    scanPauseMs = 0;
  }
  // The wait stands in this destructor so that the worker has ended before any part of the object
  // is destroyed.
  ~TestedHistoryPlugin() override { WaitForWorker(); }

  const HistoryList& IcqLite5() const { return icqLite5; }
  const HistoryList& ErasedIcqLite5() const { return erasedIcqLite5; }
  const PluginStatistics& Stats() const { return stats; }
  void SetScanPause(DWORD ms) { scanPauseMs = ms; }
};

// Sorted, so that a comparison does not depend on the order in which the disk search returned the
// files. An expected list must be sorted the same way.
std::vector<std::wstring> Paths(const HistoryList& list) {
  std::vector<std::wstring> paths;
  for (const HistoryFile& file : list) paths.push_back(file.path.str());
  std::sort(paths.begin(), paths.end());
  return paths;
}

// What the shell and the message box were asked, for one test.
struct Recorded {
  // Static because the handlers are static functions with no test object to write to. What one
  // test leaves here would show up in the next, so the fixture's constructor resets all three.
  static inline std::vector<std::wstring> opened;
  static inline std::vector<std::wstring> boxes;
  // What Open returns; false plays a shell that refuses the file.
  static inline bool shellAnswer = true;

  static bool Open(HWND, const CString& file, const CString&, const CString&) {
    opened.push_back(file.str());
    return shellAnswer;
  }
  static int Box(HWND, const CString& text, const CString& caption, UINT style) {
    // Caption, style and text are joined into one string, so a test can match the start of a box
    // without knowing its whole text. A box with MB_ICONERROR, which is 16, reads
    // "caption|16|text".
    boxes.push_back(caption.str() + L"|" + std::to_wstring(style) + L"|" + text.str());
    return IDOK;
  }
};

// Points the folders the cleaner reads from the registry into root_, so that a scan sees only what
// the test planted there. Tests that need a missing value put a second override on top of the one
// made here.
class MessageHistoryTest : public CleanerTest<TestedHistoryPlugin> {
 protected:
  MessageHistoryTest() {
    SetShellOpenHandler(&Recorded::Open);
    SetMessageBoxHandler(&Recorded::Box);
    Recorded::opened.clear();
    Recorded::boxes.clear();
    Recorded::shellAnswer = true;
  }
  ~MessageHistoryTest() override {
    SetShellOpenHandler(nullptr);
    SetMessageBoxHandler(nullptr);
    for (const std::wstring& account : accounts_) {
      RegDeleteTreeW(HKEY_CURRENT_USER, (std::wstring(kMsnAccounts) + L"\\" + account).c_str());
    }
    // RegDeleteKeyW refuses a key that still has subkeys, so the accounts have to go first. If
    // accounts other than the test's own are there, the key stays with them.
    RegDeleteKeyW(HKEY_CURRENT_USER, kMsnAccounts);
    // Clears the value under the machine-wide plugins key, so that none is carried from one test
    // to the next. The result is ignored because the value may not be there.
    RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kPluginsKey, L"MessageHistory");
  }

  // Takes a path relative to root_ and returns the full one. A failed write marks the test failed
  // but lets it go on, since the ASSERT macros cannot be used in a function that returns a value.
  std::wstring File(const std::wstring& relative, size_t size = 10) {
    std::wstring path = root_.Child(relative);
    EXPECT_TRUE(WriteFixtureFile(path, size)) << relative;
    return path;
  }
  // A null log_path makes an account that has a key but no MessageLogPath. A failed ASSERT in here
  // returns from this function only, not from the test that called it.
  void AddAccount(const std::wstring& name, const wchar_t* log_path) {
    std::wstring key = std::wstring(kMsnAccounts) + L"\\" + name;
    // Noted before the write, so the destructor also cleans up after a write that failed halfway.
    accounts_.push_back(name);
    if (log_path) {
      ASSERT_TRUE(WriteRegistryText(HKEY_CURRENT_USER, key, L"MessageLogPath", log_path));
    } else {
      ASSERT_TRUE(WriteRegistryText(HKEY_CURRENT_USER, key, L"Other", L"x"));
    }
  }
  // Per history row: its file cell's text, class and id, and its result text.
  std::vector<std::wstring> Rows(const wchar_t* table_id) {
    std::vector<std::wstring> rows;
    for (const std::vector<ElementRef>& cells : TableCells(table_id)) {
      for (size_t i = 0; i < cells.size(); ++i) {
        // The file cell is known by its cid attribute and not by its position, because a cell that
        // spans several rows appears only in the first of them and shifts the others. The result
        // is the cell right after it; at() throws if there is none. A missing table gives no rows.
        if (!cells[i]->hasAttribute(L"cid")) continue;
        rows.push_back(
            cells[i]->get_innerText().str() + L"|" + cells[i]->getAttribute(L"class").str() + L"|" +
            cells[i]->getAttribute(L"cid").str() + L"|" + cells.at(i + 1)->get_innerText().str());
      }
    }
    return rows;
  }

  // Must be declared before the overrides, whose initialisers call root_.Child. Members are
  // destroyed in reverse order, so the overrides also end before the folder does.
  TempFolder root_;
  RegistryTextOverride appData_{HKEY_CURRENT_USER, kShellFolders, L"AppData",
                                root_.Child(L"appdata").c_str()};
  RegistryTextOverride personal_{HKEY_CURRENT_USER, kShellFolders, L"Personal",
                                 root_.Child(L"docs").c_str()};
  RegistryTextOverride icqPath_{HKEY_LOCAL_MACHINE, kIcqPrefs, L"ICQPath",
                                root_.Child(L"icq").c_str()};
  std::vector<std::wstring> accounts_;
};

TEST_F(MessageHistoryTest, FindsTheFilesOfTheThreeLayouts) {
  // ICQ Lite files count at exactly two folders below HistoryDB, with whatever extension or none.
  // The two files written after these lie one level too high and one too deep.
  std::vector<std::wstring> lite = {File(L"appdata\\ICQLite\\HistoryDB\\u1\\c1\\a.dat"),
                                    File(L"appdata\\ICQLite\\HistoryDB\\u1\\c2\\b.idx"),
                                    File(L"appdata\\ICQLite\\HistoryDB\\u2\\c3\\c")};
  File(L"appdata\\ICQLite\\HistoryDB\\u1\\one-level.dat");
  File(L"appdata\\ICQLite\\HistoryDB\\u1\\c1\\deeper\\three-levels.dat");
  // ICQ Pro files count one folder below 2003b, when their name starts with "messages". Of the two
  // decoys that follow, one has the wrong name and the other lies at the wrong level.
  std::vector<std::wstring> pro = {File(L"icq\\2003b\\u1\\messages.dat"),
                                   File(L"icq\\2003b\\u2\\messages12.idx")};
  File(L"icq\\2003b\\u1\\contacts.dat");
  File(L"icq\\2003b\\messages-at-top.dat");
  // Two accounts without a log folder share the received-files layout; two
  // spell one log folder differently. "*.x?l" takes no longer extension,
  // though the platform's search matches "e.xmlx" through its short name.
  std::vector<std::wstring> msn = {
      File(L"docs\\My Received Files\\s1\\History\\h1.xml"),
      File(L"docs\\My Received Files\\s1\\History\\h2.txt"),
      File(L"docs\\My Received Files\\s2\\History\\h3"),
      File(L"msnlog\\a.xml"),
  };
  File(L"msnlog\\e.xmlx");
  // More decoys: a file beside the History folder instead of in it, and two in the log folder
  // whose extensions do not fit "*.x?l". In a History folder the extension does not matter, as
  // h2.txt and h3 above show.
  File(L"docs\\My Received Files\\s1\\not-history.xml");
  File(L"msnlog\\b.txt");
  File(L"msnlog\\d.xl");
  AddAccount(L"one@example.com", nullptr);
  AddAccount(L"two@example.com", nullptr);
  AddAccount(L"three@example.com", root_.Child(L"msnlog").c_str());
  std::wstring other_spelling = root_.Child(L"MSNLOG");
  AddAccount(L"four@example.com", other_spelling.c_str());

  // One list goes through all three collectors, and each comparison expects that collector's files
  // alone, so a collector must empty the list before it fills it.
  HistoryList list;
  std::sort(lite.begin(), lite.end());
  // A collector returns 2 when it ran to its end and 3 when it was cancelled, as the cancel test
  // below expects.
  EXPECT_EQ(CollectIcqLite5History(list, cancel_.Get()), 2);
  EXPECT_EQ(Paths(list), lite);
  std::sort(pro.begin(), pro.end());
  EXPECT_EQ(CollectIcqPro2003bHistory(list, cancel_.Get()), 2);
  EXPECT_EQ(Paths(list), pro);
  EXPECT_EQ(CollectMsn70History(list, cancel_.Get()), 2);
  // The log folder is known under two spellings and either may end up in the list, so the paths
  // are compared without regard to case. Four accounts share two places here, yet each of the four
  // files must be found exactly once.
  std::vector<std::wstring> found = Paths(list);
  std::sort(msn.begin(), msn.end());
  EXPECT_EQ(found.size(), msn.size());
  for (const std::wstring& path : msn) {
    EXPECT_EQ(std::count_if(
                  found.begin(), found.end(),
                  [&](const std::wstring& p) { return _wcsicmp(p.c_str(), path.c_str()) == 0; }),
              1)
        << path;
  }

  // The folders come from the registry, read and never written.
  EXPECT_EQ(GetHistoryFolder(1), root_.Child(L"appdata") + L"\\ICQLite\\HistoryDB");
  // The numbers select the layout: 1 is ICQ Lite, 500 is ICQ Pro and 1000 is the received files. A
  // number that selects none, such as 2, gives an empty path.
  EXPECT_EQ(GetHistoryFolder(500), root_.Child(L"icq") + L"\\2003b");
  EXPECT_EQ(GetHistoryFolder(1000), root_.Child(L"docs") + L"\\My Received Files");
  EXPECT_EQ(GetHistoryFolder(2), L"");
}

TEST_F(MessageHistoryTest, AMissingIcqPathLooksAtTheDefaultAndWritesNothing) {
  // Lies over the fixture's override of the same value. Being local it ends first, so the two are
  // undone in the right order.
  RegistryTextOverride missing(HKEY_LOCAL_MACHINE, kIcqPrefs, L"ICQPath", nullptr);
  EXPECT_EQ(GetHistoryFolder(500), L"E:\\Program Files\\ICQ\\2003b");
  // The leftover entry shows that the list is emptied even when nothing is found.
  HistoryList list = {{L"left over"}};
  EXPECT_EQ(CollectIcqPro2003bHistory(list, cancel_.Get()), 2);
  EXPECT_TRUE(list.empty());
  // Reading the value back proves that the default was used without being stored. The helper gives
  // "(none)" for a value that is absent.
  EXPECT_EQ(ReadRegistryText(HKEY_LOCAL_MACHINE, kIcqPrefs, L"ICQPath"), L"(none)");
}

TEST_F(MessageHistoryTest, ACancelStopsTheCollectionAtTheNextSubfolder) {
  File(L"appdata\\ICQLite\\HistoryDB\\u1\\c1\\a.dat");
  File(L"icq\\2003b\\u1\\messages.dat");
  File(L"docs\\My Received Files\\s1\\History\\h1.xml");
  AddAccount(L"one@example.com", nullptr);
  // The fixture's event is manual-reset, so one SetEvent stays in force for the three collectors
  // and the run that follows.
  SetEvent(cancel_.Get());
  HistoryList list;
  EXPECT_EQ(CollectIcqLite5History(list, cancel_.Get()), 3);
  EXPECT_EQ(CollectIcqPro2003bHistory(list, cancel_.Get()), 3);
  EXPECT_EQ(CollectMsn70History(list, cancel_.Get()), 3);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(Run(false).result, kResultCancelled);
  // A cancelled scan leaves the plugin as if it had never run, so there is no partial result to
  // erase.
  EXPECT_EQ(plugin_.GetState(), kNotScanned);
}

TEST_F(MessageHistoryTest, ACancelEndsTheScansClosingPause) {
  // Only the cancel event can end an infinite pause, so a scan that did not watch it would hang
  // here. No files are planted, which leaves the collectors no subfolder at which to notice the
  // cancel first.
  plugin_.SetScanPause(INFINITE);
  SetEvent(cancel_.Get());
  EXPECT_EQ(Run(false).result, kResultCancelled);
  EXPECT_EQ(plugin_.GetState(), kNotScanned);
}

TEST_F(MessageHistoryTest, AFileHeldOpenStaysAndIsCountedFailedWhileTheNextGoes) {
  std::wstring held = File(L"appdata\\ICQLite\\HistoryDB\\u1\\c1\\a.dat", 300);
  std::wstring next = File(L"appdata\\ICQLite\\HistoryDB\\u1\\c1\\b.dat", 70);
  ASSERT_EQ(Run(false).result, kResultDoneQuiet);
  ASSERT_EQ(plugin_.IcqLite5().size(), 2u);
  {
    // The share mode leaves out FILE_SHARE_DELETE, so Windows refuses to delete the file while
    // this handle is open. The block closes the handle before the checks that follow.
    ScopedHandle open(CreateFileW(held.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(open.IsValid());
    EXPECT_EQ(Run(true).result, kResultErrors);
  }
  EXPECT_NE(GetFileAttributesW(held.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetFileAttributesW(next.c_str()), INVALID_FILE_ATTRIBUTES);
  // One failed file does not keep the plugin from reaching the erased state; the failure shows in
  // the result and the statistics only.
  EXPECT_EQ(plugin_.GetState(), kErased);
  EXPECT_FALSE(plugin_.rebootNeeded);
  // AllNum and AllSize count what was deleted, here the 70-byte file, and the held 300 bytes
  // appear only under the failed figures.
  EXPECT_EQ(plugin_.Stats().AllNum, 1);
  EXPECT_EQ(plugin_.Stats().AllSize, 70u);
  EXPECT_EQ(plugin_.Stats().FailedNum, 1);
  EXPECT_EQ(plugin_.Stats().FailedSize, 300u);

  ASSERT_EQ(plugin_.RenderReport(Area()), kViewWritten);
  std::vector<std::wstring> rows = Rows(L"MessageHistoryReport");
  // Two ICQ Lite files, plus one "not found" row for each of the other two messengers, make four.
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], held + L"|linkstyle|icqlite5-1|Failed");
  EXPECT_EQ(rows[1], next + L"|linkstyle|icqlite5-2|Erased");
  EXPECT_EQ(rows[2], L"No history files were found.|linkstyle|noref|OK");
}

// A history file that is a link to a file elsewhere is left, that file with
// it, and counted failed.
TEST_F(MessageHistoryTest, AHistoryFileThatIsALinkLeavesWhatItPointsTo) {
  OutsideTree outside;
  std::wstring own = File(L"appdata\\ICQLite\\HistoryDB\\u1\\c1\\a.dat", 20);
  std::wstring linked = root_.Child(L"appdata\\ICQLite\\HistoryDB\\u1\\c1\\b.dat");
  UnixLink link(linked, outside.file());
  ASSERT_TRUE(link.made());
  ASSERT_EQ(Run(false).result, kResultDoneQuiet);
  // The scan lists the link like an ordinary file; what matters is how the erase treats it.
  ASSERT_EQ(plugin_.IcqLite5().size(), 2u);
  Run(true);
  EXPECT_TRUE(outside.Intact());
  EXPECT_EQ(GetFileAttributesW(own.c_str()), INVALID_FILE_ATTRIBUTES);
  // Two outcomes are accepted. If the link is still there, one file was deleted and one failed; if
  // the link itself was removed, both count as deleted. The file it points to must be intact
  // either way.
  const bool link_left = NameExists(linked);
  EXPECT_EQ(plugin_.Stats().AllNum, link_left ? 1 : 2);
  EXPECT_EQ(plugin_.Stats().FailedNum, link_left ? 1 : 0);
}

// Account and history folders the user moved elsewhere and left as links are
// followed: their files are found and deleted, and the folders they point to
// stay.
TEST_F(MessageHistoryTest, AccountAndHistoryFoldersThatAreLinksAreFollowed) {
  TempFolder moved;
  // The real places of the files. The scan reaches them only through the links made below.
  const std::vector<std::wstring> traces = {
      moved.Child(L"lite\\c1\\a.dat"), moved.Child(L"contact\\b.dat"),
      moved.Child(L"pro\\messages.dat"), moved.Child(L"msn\\History\\h.xml")};
  for (const std::wstring& trace : traces) ASSERT_TRUE(WriteFixtureFile(trace, 10));
  // The folders that will hold the links must exist first. The link names themselves, such as u1
  // and s1, are left free.
  for (const wchar_t* folder :
       {L"appdata\\ICQLite\\HistoryDB\\u2", L"icq\\2003b", L"docs\\My Received Files"}) {
    ASSERT_EQ(SHCreateDirectoryExW(nullptr, root_.Child(folder).c_str(), nullptr), ERROR_SUCCESS);
  }
  // ICQ Lite has two folder levels, so one link stands at the account level and the next at the
  // contact level.
  UnixFolderLink account(root_.Child(L"appdata\\ICQLite\\HistoryDB\\u1"), moved.Child(L"lite"));
  UnixFolderLink contact(root_.Child(L"appdata\\ICQLite\\HistoryDB\\u2\\c2"),
                         moved.Child(L"contact"));
  UnixFolderLink pro(root_.Child(L"icq\\2003b\\u1"), moved.Child(L"pro"));
  UnixFolderLink received(root_.Child(L"docs\\My Received Files\\s1"), moved.Child(L"msn"));
  ASSERT_TRUE(account.made() && contact.made() && pro.made() && received.made());
  AddAccount(L"one@example.com", nullptr);

  ASSERT_EQ(Run(false).result, kResultDoneQuiet);
  // The list keeps the path through the link, not the path of the folder it points to.
  EXPECT_EQ(
      Paths(plugin_.IcqLite5()),
      (std::vector<std::wstring>{root_.Child(L"appdata\\ICQLite\\HistoryDB\\u1\\c1\\a.dat"),
                                 root_.Child(L"appdata\\ICQLite\\HistoryDB\\u2\\c2\\b.dat")}));
  EXPECT_EQ(Run(true).result, kResultDoneQuiet);
  for (const std::wstring& trace : traces) EXPECT_FALSE(NameExists(trace)) << trace;
  // One file for each trace at 10 bytes apiece: 4 files and 40 bytes.
  EXPECT_EQ(plugin_.Stats().AllNum, 4);
  EXPECT_EQ(plugin_.Stats().AllSize, 40u);
  EXPECT_EQ(plugin_.Stats().FailedNum, 0);
  for (const wchar_t* folder : {L"lite\\c1", L"contact", L"pro", L"msn\\History"}) {
    EXPECT_TRUE(NameExists(moved.Child(folder))) << folder;
  }
}

// A folder the test makes at the drive root, looked for from there as from
// the current folder; both are put back at the end of the test.
class AtDriveRoot {
 public:
  explicit AtDriveRoot(std::wstring folder) : folder_(std::move(folder)) {
    GetCurrentDirectoryW(MAX_PATH, previous_);
    // A guessed folder is named from the root without a drive, as in "\ICQLite\HistoryDB", and
    // Windows resolves that against the current drive. It must be C: for the cleaner to meet the
    // folder the test made.
    SetCurrentDirectoryW(L"C:\\");
  }
  ~AtDriveRoot() {
    RemoveTree(folder_);
    SetCurrentDirectoryW(previous_);
  }
  // A copy would remove the folder and reset the current folder a second time.
  AtDriveRoot(const AtDriveRoot&) = delete;
  AtDriveRoot& operator=(const AtDriveRoot&) = delete;

 private:
  std::wstring folder_;
  wchar_t previous_[MAX_PATH] = L"";
};

// Without its registry value the ICQ Lite folder is looked for at the drive
// root, where anyone may plant a folder: a link there is never followed, on
// the way to the folder or below it, and what it points to stays.
TEST_F(MessageHistoryTest, AtAGuessedFolderOnADriveRootLinksAreNotFollowed) {
  RegistryTextOverride no_app_data(HKEY_CURRENT_USER, kShellFolders, L"AppData", nullptr);
  const std::wstring guessed = L"C:\\ICQLite";
  // Set up before the folder is made, so an ASSERT that returns early still gets it removed.
  AtDriveRoot root(guessed);
  ASSERT_EQ(SHCreateDirectoryExW(nullptr, (guessed + L"\\HistoryDB\\u3\\c3").c_str(), nullptr),
            ERROR_SUCCESS);
  ASSERT_TRUE(WriteFixtureFile(guessed + L"\\HistoryDB\\u3\\c3\\own.dat", 10));
  TempFolder victim;
  // Each file lies where one of the links would make it match. Through u1 the first would be
  // u1\c1\a.dat, through c4 the second would be u3\c4\b.dat, and through HistoryDB itself the
  // third would be u9\c9\z.dat.
  ASSERT_TRUE(WriteFixtureFile(victim.Child(L"c1\\a.dat"), 10));
  ASSERT_TRUE(WriteFixtureFile(victim.Child(L"b.dat"), 10));
  ASSERT_TRUE(WriteFixtureFile(victim.Child(L"u9\\c9\\z.dat"), 10));
  {
    // These links end with the block, before HistoryDB is removed and a link takes its name.
    UnixFolderLink user(guessed + L"\\HistoryDB\\u1", victim.path());
    UnixFolderLink contact(guessed + L"\\HistoryDB\\u3\\c4", victim.path());
    ASSERT_TRUE(user.made() && contact.made());
    Run(false);
    // Only the file in the real c3 folder is listed. Its path has no drive because the guess has
    // none.
    EXPECT_EQ(Paths(plugin_.IcqLite5()),
              std::vector<std::wstring>{L"\\ICQLite\\HistoryDB\\u3\\c3\\own.dat"});
    Run(true);
  }
  {
    // The whole folder a link.
    RemoveTree(guessed + L"\\HistoryDB");
    UnixFolderLink history(guessed + L"\\HistoryDB", victim.path());
    ASSERT_TRUE(history.made());
    Run(false);
    EXPECT_TRUE(plugin_.IcqLite5().empty());
    Run(true);
  }
  EXPECT_TRUE(NameExists(victim.Child(L"c1\\a.dat")));
  EXPECT_TRUE(NameExists(victim.Child(L"b.dat")));
  EXPECT_TRUE(NameExists(victim.Child(L"u9\\c9\\z.dat")));
}

TEST_F(MessageHistoryTest, AFileReachedByTwoSpellingsIsDeletedOnce) {
  std::wstring log = File(L"msnlog\\a.xml", 40);
  AddAccount(L"one@example.com", root_.Child(L"msnlog").c_str());
  std::wstring other_spelling = root_.Child(L"MsnLog");
  AddAccount(L"two@example.com", other_spelling.c_str());
  ASSERT_EQ(Run(false).result, kResultDoneQuiet);
  EXPECT_EQ(Run(true).result, kResultDoneQuiet);
  EXPECT_EQ(GetFileAttributesW(log.c_str()), INVALID_FILE_ATTRIBUTES);
  // Had the file been listed under both spellings, the second delete would have met a file already
  // gone. One file of 40 bytes and no failure show that it was taken once.
  EXPECT_EQ(plugin_.Stats().AllNum, 1);
  EXPECT_EQ(plugin_.Stats().AllSize, 40u);
  EXPECT_EQ(plugin_.Stats().FailedNum, 0);
}

// Two log names that differ only in case, made where the folder tells case
// apart as a Unix folder does, are two files: both are listed and deleted.
TEST_F(MessageHistoryTest, LogNamesThatDifferOnlyInCaseAreTwoFiles) {
  // Windows matches names without regard to case, so writing both names directly could hit the
  // same file twice. The files get distinct names first and are renamed from the Unix side.
  File(L"msnlog\\1.tmp", 10);
  File(L"msnlog\\2.tmp", 20);
  ASSERT_TRUE(RenameOnUnixSide(root_.Child(L"msnlog\\1.tmp"), root_.Child(L"msnlog\\Chat.xml")));
  ASSERT_TRUE(RenameOnUnixSide(root_.Child(L"msnlog\\2.tmp"), root_.Child(L"msnlog\\chat.xml")));
  AddAccount(L"one@example.com", root_.Child(L"msnlog").c_str());
  ASSERT_EQ(Run(false).result, kResultDoneQuiet);
  EXPECT_EQ(Run(true).result, kResultDoneQuiet);
  EXPECT_FALSE(NameExists(root_.Child(L"msnlog\\Chat.xml")));
  EXPECT_FALSE(NameExists(root_.Child(L"msnlog\\chat.xml")));
  EXPECT_EQ(plugin_.Stats().AllNum, 2);
  // The sizes differ so that the sum, 10 + 20 = 30, shows each file was counted and not one of
  // them twice.
  EXPECT_EQ(plugin_.Stats().AllSize, 30u);
  EXPECT_EQ(plugin_.Stats().FailedNum, 0);
}

TEST_F(MessageHistoryTest, TheDetailsLinkTheFilesThatOpenAndEscapeTheirNames) {
  std::wstring first = File(L"appdata\\ICQLite\\HistoryDB\\u1\\c1\\a&b.dat");
  std::wstring second = File(L"appdata\\ICQLite\\HistoryDB\\u1\\c1\\z.dat");
  std::wstring pro = File(L"icq\\2003b\\u1\\messages.dat");
  // Before a scan there is nothing to show, and the view says so instead of writing an empty
  // table.
  EXPECT_EQ(plugin_.RenderDetails(Area()), kViewWrongState);
  ASSERT_EQ(Run(false).result, kResultDoneQuiet);

  ElementRef area = Area();
  ASSERT_EQ(plugin_.RenderDetails(area), kViewWritten);
  std::vector<std::wstring> rows = Rows(L"MessageHistoryRows");
  // The class "domen" marks a file that opens on a click. The ICQ Pro file is listed but gets the
  // plain class, in line with the open commands, which do nothing for it.
  EXPECT_EQ(rows, (std::vector<std::wstring>{
                      first + L"|domen|icqlite5-1|OK",
                      second + L"|domen|icqlite5-2|OK",
                      pro + L"|linkstyle|icqpro2003b-1|OK",
                      L"No history files were found.|linkstyle|noref|OK",
                  }));
  std::wstring html = area->get_innerHTML().str();
  // The cell's text gives the name back with a bare "&", so the escaping can only be seen in the
  // HTML.
  EXPECT_NE(html.find(L"a&amp;b.dat"), std::wstring::npos) << html;
  // The two ICQ Lite files share one cell that spans both rows.
  EXPECT_NE(html.find(L"rowspan=\"2\""), std::wstring::npos) << html;
  EXPECT_NE(html.find(L"History files: 3"), std::wstring::npos) << html;
  // The OK icon belongs to an empty result, as the next test shows, so it must be absent when
  // files were found.
  EXPECT_EQ(html.find(L"icon-ok"), std::wstring::npos) << html;
}

TEST_F(MessageHistoryTest, WithNoMessengerEachTableHasOneRowAndTheTotalIsZero) {
  ASSERT_EQ(Run(false).result, kResultDoneQuiet);
  ElementRef area = Area();
  ASSERT_EQ(plugin_.RenderDetails(area), kViewWritten);
  std::vector<std::wstring> rows = Rows(L"MessageHistoryRows");
  EXPECT_EQ(rows, std::vector<std::wstring>(3, L"No history files were found.|linkstyle|noref|OK"));
  std::wstring html = area->get_innerHTML().str();
  EXPECT_NE(html.find(L"History files: 0"), std::wstring::npos) << html;
  EXPECT_NE(html.find(L"icon-ok"), std::wstring::npos) << html;
  // The report describes an erase, so after a scan alone it is refused.
  EXPECT_EQ(plugin_.RenderReport(Area()), kViewWrongState);
}

TEST_F(MessageHistoryTest, OpenCommandsHandTheListedFileToTheShell) {
  std::wstring lite = File(L"appdata\\ICQLite\\HistoryDB\\u1\\c1\\a.dat");
  File(L"icq\\2003b\\u1\\messages.dat");
  std::wstring msn = File(L"docs\\My Received Files\\s1\\History\\h1.xml");
  AddAccount(L"one@example.com", nullptr);
  ASSERT_EQ(Run(false).result, kResultDoneQuiet);

  // `taken` says whether the command was recognised, and an empty `opened` that the shell must not
  // be asked. A known prefix with a dash is taken even if its number is unusable: zero, past the
  // end, zero-padded, signed, or followed by other characters. 4294967297 is 2^32 + 1, which would
  // become 1 if cut to 32 bits. Without the dash or with other letter case the command is not
  // taken.
  const struct {
    const wchar_t* cid;
    bool running;
    bool taken;
    std::wstring opened;
  } cases[] = {
      {L"icqlite5-1", false, true, lite}, {L"msn70-1", false, true, msn},
      {L"icqlite5-1", true, true, L""},   {L"icqpro2003b-1", false, true, L""},
      {L"icqlite5-2", false, true, L""},  {L"msn70-0", false, true, L""},
      {L"icqlite5-01", false, true, L""}, {L"icqlite5-1x", false, true, L""},
      {L"icqlite5- 1", false, true, L""}, {L"icqlite5-+1", false, true, L""},
      {L"icqlite5--1", false, true, L""}, {L"icqlite5-4294967297", false, true, L""},
      {L"icqlite5-", false, true, L""},   {L"icqlite5", false, false, L""},
      {L"Icqlite5-1", false, false, L""}, {L"xicqlite5-1", false, false, L""},
  };
  for (const auto& c : cases) {
    Recorded::opened.clear();
    EXPECT_EQ(RunHistoryOpenCommand(c.cid, &plugin_, c.running), c.taken) << c.cid;
    EXPECT_EQ(Recorded::opened,
              c.opened.empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{c.opened})
        << c.cid;
  }
  // A command that opens nothing does so silently; no box appears for a bad number or a running
  // job.
  EXPECT_TRUE(Recorded::boxes.empty());

  // The shell's refusal, and a file gone since the scan, show the message.
  Recorded::shellAnswer = false;
  plugin_.OpenIcqLite5File(1);
  ASSERT_TRUE(DeleteFileW(msn.c_str()));
  Recorded::opened.clear();
  plugin_.OpenMsn70File(1);
  // A file that is gone never reaches the shell. The list was cleared after the refused call, so
  // it shows this call alone.
  EXPECT_TRUE(Recorded::opened.empty());
  std::wstring message = L"Quentor Erase|" + std::to_wstring(MB_ICONERROR) + L"|The file cannot";
  ASSERT_EQ(Recorded::boxes.size(), 2u);
  // Position 0 means that the box starts with this caption, style and text.
  for (const std::wstring& box : Recorded::boxes) EXPECT_EQ(box.find(message), 0u) << box;
}

// Without its registry value the received-files folder is looked for at the
// drive root too: an account's History folder there that is a link is never
// followed, and what it points to stays.
TEST_F(MessageHistoryTest, AGuessedReceivedHistoryFolderThatIsALinkIsNotFollowed) {
  RegistryTextOverride no_personal(HKEY_CURRENT_USER, kShellFolders, L"Personal", nullptr);
  const std::wstring guessed = L"C:\\My Received Files";
  AtDriveRoot root(guessed);
  // s1 has a real History folder and s2 gets a link by that name, so the test shows that refusing
  // the link does not stop the search of its neighbour.
  ASSERT_TRUE(WriteFixtureFile(guessed + L"\\s1\\History\\own.xml", 10));
  ASSERT_TRUE(CreateDirectoryW((guessed + L"\\s2").c_str(), nullptr));
  TempFolder victim;
  ASSERT_TRUE(WriteFixtureFile(victim.Child(L"h.xml"), 10));
  UnixFolderLink history(guessed + L"\\s2\\History", victim.path());
  ASSERT_TRUE(history.made());
  // An account without a log path is what sends the collector to the received-files folder.
  AddAccount(L"one@example.com", nullptr);
  HistoryList list;
  EXPECT_EQ(CollectMsn70History(list, cancel_.Get()), kResultDoneQuiet);
  EXPECT_EQ(Paths(list), std::vector<std::wstring>{L"\\My Received Files\\s1\\History\\own.xml"});
  ASSERT_EQ(Run(false).result, kResultDoneQuiet);
  Run(true);
  EXPECT_TRUE(NameExists(victim.Child(L"h.xml")));
}

}  // namespace
