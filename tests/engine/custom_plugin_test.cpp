/*
 * Runs the custom cleaner against real files and registry values. A test describes rules in a
 * PldFile, Load writes that file into a temporary folder and reads it back into a
 * TestedCustomPlugin, and Run scans or erases through the test owner. The counters, the rule
 * states and the rendered rows are then compared with what is left on the machine. Each erase here
 * follows a scan by the same plugin object. The fixture's folder and registry key hold most of the
 * decoys; tests that write elsewhere in the registry clean up themselves, and the fixture removes
 * the stored enabled flags.
 */
#include "engine/custom_plugin.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>

#include "engine/path_macros.h"
#include "framework/scoped_handle.h"
#include "htmlview/html_document.h"
#include "htmlview/html_element.h"
#include "services/reg_value.h"
#include "tests/services/reg_fixtures.h"
#include "tests/support/outside_tree.h"
#include "tests/support/pending_renames.h"
#include "tests/support/pld_writer.h"
#include "tests/support/plugin_test_owner.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_registry.h"
#include "tests/support/unix_link.h"

namespace {

// The cleaner with its counters in view and, when given, macros of the test.
class TestedCustomPlugin : public CCustomPlugin {
 public:
  using CCustomPlugin::CCustomPlugin;
  // The wait has to happen here, while macros and the GetMacros override still exist. Once this
  // destructor has finished, the object is only a CCustomPlugin, and a worker still running would
  // find neither.
  ~TestedCustomPlugin() override { WaitForWorker(); }

  // An unset optional means the machine's own macros, while a set but empty list would mean no
  // macros at all.
  std::vector<PathMacro> GetMacros() const override {
    return macros ? *macros : CCustomPlugin::GetMacros();
  }
  int32_t FilesFound() const { return filesFound; }
  uint64_t FoundBytes() const { return foundBytes; }
  int32_t ValuesFound() const { return regValuesFound; }
  int32_t FilesErased() const { return filesErased; }
  uint64_t ErasedBytes() const { return erasedBytes; }
  int32_t ValuesErased() const { return regValuesErased; }
  // States come in the order of the loaded rules, so a test can match them by position with the
  // rules it put in its PldFile. RegStates does the same for registry rules.
  std::vector<int> FileStates() const {
    std::vector<int> states;
    for (const CPluginFileRule& rule : data.fileRules) states.push_back(rule.state);
    return states;
  }
  std::vector<int> RegStates() const {
    std::vector<int> states;
    for (const CPluginRegRule& rule : data.regRules) states.push_back(rule.state);
    return states;
  }

  // Has to be set before the first Run, because the rules' paths are expanded with these values
  // when the plugin works, not when the test builds the file.
  std::optional<std::vector<PathMacro>> macros;
};

// Converts to the ANSI code page, the form in which the tests put paths and keys into rules. The
// first call measures and the second fills; as the length is passed explicitly, no terminating
// null is counted. A character the code page lacks is replaced, so such a path would no longer
// name the same file.
std::string Ansi(const std::wstring& text) {
  int size = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                 nullptr, nullptr);
  std::string bytes(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                      nullptr, nullptr);
  return bytes;
}

// True for folders as well as files. A failure to read the attributes counts as absent, whatever
// its cause.
bool Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

constexpr int kErased = kRuleErased;
constexpr int kError = kRuleError;
// Rules hold their root key as a signed 32-bit number, hence the cast of HKEY_LOCAL_MACHINE's
// value.
constexpr int32_t kHklm = static_cast<int32_t>(0x80000002);

class CustomPluginTest : public testing::Test {
 protected:
  // Plugins store their enabled flag under their id when they end, and those created in a test
  // body are gone by now. Without this clean-up a later test that loads the same file name would
  // start from the flag left here and not from its own file.
  ~CustomPluginTest() override {
    for (const std::wstring& id : ids_)
      RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kPluginsKey, id.c_str());
    RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kPluginsKey, L"-");
  }

  std::wstring Path(const std::wstring& below) const { return folder_.Child(below); }
  std::string AnsiPath(const std::wstring& below) const { return Ansi(Path(below)); }
  // Creates the folders on the way and then a file of the given size filled with the letter d. For
  // "tree\x\f.log" it makes "tree" and then "tree\x". A folder that already exists makes
  // CreateDirectoryW fail, which is ignored; a folder that is really missing shows up when the
  // file can't be written.
  void MakeFile(const std::wstring& below, size_t size) {
    std::wstring path = Path(below);
    // The search starts behind the temporary folder's own path and its separator, so only folders
    // below it are created.
    for (size_t slash = path.find(L'\\', folder_.path().size() + 1); slash != std::wstring::npos;
         slash = path.find(L'\\', slash + 1)) {
      CreateDirectoryW(path.substr(0, slash).c_str(), nullptr);
    }
    ASSERT_TRUE(WriteFileBytes(path, std::string(size, 'd')));
  }
  // Writes the rules to a file, loads it and notes the id for the destructor. The file name
  // decides the id, so two loads under one name share a stored flag. The checks are EXPECT and not
  // ASSERT because ASSERT can't be used in a function that returns a value.
  std::unique_ptr<TestedCustomPlugin> Load(const PldFile& file,
                                           const std::wstring& name = L"Foo.pld") {
    std::wstring path = Path(name);
    EXPECT_TRUE(WriteFileBytes(path, WritePld(file)));
    auto plugin = std::make_unique<TestedCustomPlugin>(&owner_);
    EXPECT_TRUE(plugin->LoadFromFile(path));
    ids_.push_back(plugin->GetId().str());
    return plugin;
  }
  // Runs a scan when erase is false and an erase when it is true. Both get the same cancel event,
  // so a test that sets it affects each later run.
  int Run(TestedCustomPlugin& plugin, bool erase) {
    return owner_.Run(plugin, cancel_.Get(), erase).result;
  }
  // The text of the first cell of each rule row of a table.
  std::vector<std::wstring> Rows(int (CCustomPlugin::*render)(ElementRef), CCustomPlugin& plugin,
                                 const wchar_t* table) {
    // A fresh document for each call keeps rows of an earlier rendering out of the result. The
    // list comes back empty when the view isn't written or the table isn't there.
    document_->Load(L"<html><body><div id=DetailsArea></div></body></html>");
    std::vector<std::wstring> rows;
    if ((plugin.*render)(document_->getElementById(L"DetailsArea")) != kViewWritten) return rows;
    ElementRef rows_table = document_->getElementById(table);
    if (!rows_table) return rows;
    for (const ElementRef& row : rows_table->get_rows()) {
      std::wstring text;
      // Each cell's text is followed by a bar, so a report row with two cells reads "path|Erased|"
      // and a details row with one cell reads "path|". Row 0 is the heading, which puts the first
      // rule at index 1.
      for (const ElementRef& cell : row->get_cells()) text += cell->get_innerText().str() + L"|";
      rows.push_back(text);
    }
    return rows;
  }

  TempFolder folder_;
  PluginTestOwner owner_;
  // Manual reset, so once a test sets it the event stays set however often it is waited on.
  ScopedHandle cancel_{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  RefPtr<IHTMLDocument> document_ = IHTMLDocument::Create();
  TestRegistryKey key_;
  std::vector<std::wstring> ids_;
};

TEST_F(CustomPluginTest, LoadTakesIdNamesAndDescriptionFromTheFile) {
  PldFile file;
  // The byte E9 is an e with an acute accent in the Western code page, and the name must come back
  // as that Unicode character. The tags in the name and the description have to survive as plain
  // text.
  file.name = "Caf\xE9 <b>cleaner</b>";
  file.description = "Erases <i>things</i>";
  auto plugin = Load(file);
  EXPECT_EQ(plugin->GetId(), L"CuPl_Foo.pld");
  EXPECT_EQ(plugin->GetName(), L"Caf\u00E9 <b>cleaner</b>");
  EXPECT_EQ(plugin->GetFullName(), plugin->GetName());
  // Loading a language's templates must not replace the name, which belongs to the file.
  plugin->LoadTemplates(L"English");
  EXPECT_EQ(plugin->GetName(), L"Caf\u00E9 <b>cleaner</b>");
  document_->Load(L"<html><body><div id=D></div></body></html>");
  ElementRef description = document_->getElementById(L"D");
  EXPECT_EQ(plugin->ShowDescription(description), kViewWritten);
  EXPECT_EQ(description->get_innerText(), L"Erases <i>things</i>");
  EXPECT_EQ(plugin->GetCustomHtmlFolder(), L"html\\English\\Plugins\\PlgCustom\\");
}

TEST_F(CustomPluginTest, BrokenOrMissingFilesDoNotLoad) {
  std::string whole = WritePld(PldFile());
  // Half of a valid file: the beginning is right, so the load has to notice that the rest is
  // missing.
  ASSERT_TRUE(WriteFileBytes(Path(L"cut.pld"), whole.substr(0, whole.size() / 2)));
  TestedCustomPlugin cut(&owner_);
  EXPECT_FALSE(cut.LoadFromFile(Path(L"cut.pld")));
  TestedCustomPlugin missing(&owner_);
  EXPECT_FALSE(missing.LoadFromFile(Path(L"missing.pld")));
  // Opened by another program without sharing: not loaded.
  ASSERT_TRUE(WriteFileBytes(Path(L"held.pld"), whole));
  // A share mode of 0 refuses other opens for as long as this handle lives, so it must stay in
  // scope until the load below has been tried.
  ScopedHandle held(
      CreateFileW(Path(L"held.pld").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  TestedCustomPlugin locked(&owner_);
  EXPECT_FALSE(locked.LoadFromFile(Path(L"held.pld")));
}

// The stored value 2 means "as the file says"; an orderly end stores the flag.
TEST_F(CustomPluginTest, TheEnabledFlagFollowsTheFileUntilItIsStored) {
  PldFile file;
  file.enabled = 0;
  {
    // The inner block ends the plugin, and that is what turns the stored 2 into the actual flag 0.
    // The 9 passed to the reads equals none of the values expected here, so it can't be mistaken
    // for one of them.
    auto plugin = Load(file, L"Flag.pld");
    EXPECT_FALSE(plugin->IsEnabled());
    EXPECT_EQ(CRegDWord(HKEY_LOCAL_MACHINE, kPluginsKey, L"CuPl_Flag.pld", 9).value, 2u);
  }
  EXPECT_EQ(CRegDWord(HKEY_LOCAL_MACHINE, kPluginsKey, L"CuPl_Flag.pld", 9).value, 0u);
  // The file now says enabled, but the 0 stored by the first plugin wins.
  file.enabled = 1;
  auto again = Load(file, L"Flag.pld");
  EXPECT_FALSE(again->IsEnabled());
}

TEST_F(CustomPluginTest, EveryRuleTypeIsScannedAndErased) {
  // The sizes differ so that the byte totals below also show which files were counted, not just
  // how many.
  MakeFile(L"one.txt", 100);
  MakeFile(L"flat\\a.log", 10);
  MakeFile(L"flat\\b.log", 20);
  MakeFile(L"flat\\keep.log", 30);
  MakeFile(L"flat\\c.txt", 40);
  MakeFile(L"flat\\sub\\d.log", 50);
  MakeFile(L"tree\\e.log", 1);
  MakeFile(L"tree\\x\\f.log", 2);
  MakeFile(L"tree\\x\\y\\g.log", 3);
  ASSERT_TRUE(SetText(HKEY_LOCAL_MACHINE, key_.path() + L"\\one", L"single"));
  ASSERT_TRUE(SetText(HKEY_LOCAL_MACHINE, key_.path() + L"\\flat", L"MRU1"));
  ASSERT_TRUE(SetText(HKEY_LOCAL_MACHINE, key_.path() + L"\\flat", L"MRU2"));
  ASSERT_TRUE(SetText(HKEY_LOCAL_MACHINE, key_.path() + L"\\flat", L"Other"));
  ASSERT_TRUE(SetText(HKEY_LOCAL_MACHINE, key_.path() + L"\\tree\\a", L"MRU1"));
  ASSERT_TRUE(SetText(HKEY_LOCAL_MACHINE, key_.path() + L"\\tree\\b", L"Other"));
  std::string key = Ansi(key_.path());

  PldFile file;
  // The fields are path, rule type, mask, overwrite flag and exclusions. Type 0 takes one file,
  // type 2 the files directly in a folder and type 3 a whole tree. The type 1 rule adds nothing to
  // the counts, yet is expected to end as erased.
  file.files = {{AnsiPath(L"one.txt"), 0, "*.*", 1},
                {AnsiPath(L"flat"), 2, "*.log", 1, {"keep.log"}},
                {AnsiPath(L"tree"), 3, "*.log", 0},
                {AnsiPath(L"one.txt"), 1},
                {AnsiPath(L"missing.txt"), 0}};
  // The types follow the file rules: 0 for one value, 2 for the matching values of one key and 3
  // for a key with its subkeys. The type 7 rule adds nothing to the count and still ends as
  // erased.
  file.keys = {{key + "\\one", "single", kHklm, 0},
               {key + "\\flat", "", kHklm, 2, "MRU*"},
               {key + "\\tree", "", kHklm, 3, "MRU*"},
               {key + "\\one", "single", kHklm, 7}};
  auto plugin = Load(file);
  EXPECT_EQ(Run(*plugin, false), kResultDone);
  // One single file, a.log and b.log from the flat folder, and three from the tree. In the flat
  // folder keep.log is excluded, c.txt misses the mask and sub\d.log lies too deep. The bytes are
  // 100, 10 + 20 and 1 + 2 + 3, which makes 136.
  EXPECT_EQ(plugin->FilesFound(), 1 + 2 + 3);
  EXPECT_EQ(plugin->FoundBytes(), 100u + 30u + 6u);
  // The value "single", then MRU1 and MRU2 in the flat key, then MRU1 under tree\a. The values
  // named Other don't match the pattern.
  EXPECT_EQ(plugin->ValuesFound(), 1 + 2 + 1);
  std::vector<std::wstring> details =
      Rows(&CCustomPlugin::RenderDetails, *plugin, L"CustomFileRows");
  // A heading and five rules, so details[2] is the second rule, shown as its folder joined with
  // its mask.
  ASSERT_EQ(details.size(), 6u);
  EXPECT_EQ(details[0].find(L"\u2713Found: 6 files"), 0u) << details[0];
  EXPECT_EQ(details[2], Path(L"flat") + L"\\*.log|");
  EXPECT_EQ(Rows(&CCustomPlugin::RenderDetails, *plugin, L"CustomValueRows")[2],
            L"HKEY_LOCAL_MACHINE\\" + key_.path() + L"\\flat\\MRU*|");

  EXPECT_EQ(Run(*plugin, true), kResultDone);
  // Only the rule for the missing file fails, and the run as a whole still ends as done.
  EXPECT_EQ(plugin->FileStates(), (std::vector<int>{kErased, kErased, kErased, kErased, kError}));
  EXPECT_EQ(plugin->RegStates(), (std::vector<int>{kErased, kErased, kErased, kErased}));
  EXPECT_FALSE(Exists(Path(L"one.txt")));
  EXPECT_FALSE(Exists(Path(L"flat\\a.log")));
  EXPECT_TRUE(Exists(Path(L"flat\\keep.log")));
  EXPECT_TRUE(Exists(Path(L"flat\\c.txt")));
  EXPECT_TRUE(Exists(Path(L"flat\\sub\\d.log")));
  EXPECT_FALSE(Exists(Path(L"tree")));
  // The two folders are x and x\y. The tree's own folder is removed as well but adds nothing to
  // the count.
  EXPECT_EQ(plugin->FilesErased(), 1 + 2 + 3 + 2);  // the tree's emptied subfolders count too
  EXPECT_EQ(plugin->ErasedBytes(), 100u + 30u + 6u);
  EXPECT_EQ(plugin->ValuesErased(), 1 + 2 + 1);
  EXPECT_TRUE(ValueExists(HKEY_LOCAL_MACHINE, key_.path() + L"\\flat", L"Other"));
  // A subkey goes once its last value is erased, while tree\b stays because it still holds Other.
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, key_.path() + L"\\tree\\a"));
  EXPECT_TRUE(ValueExists(HKEY_LOCAL_MACHINE, key_.path() + L"\\tree\\b", L"Other"));
  std::vector<std::wstring> report = Rows(&CCustomPlugin::RenderReport, *plugin, L"CustomFileRows");
  ASSERT_EQ(report.size(), 6u);
  EXPECT_EQ(report[1], Path(L"one.txt") + L"|Erased|");
  EXPECT_EQ(report[5], Path(L"missing.txt") + L"|Failed|");
}

TEST_F(CustomPluginTest, APluginWithoutRulesShowsNoIcon) {
  auto plugin = Load(PldFile());
  EXPECT_EQ(Run(*plugin, false), kResultDone);
  // The raw HTML is examined without the help of Rows, since the icon's class name would not
  // appear in the cells' text.
  document_->Load(L"<html><body><div id=D></div></body></html>");
  ElementRef area = document_->getElementById(L"D");
  ASSERT_EQ(plugin->RenderDetails(area), kViewWritten);
  // The "no" icon is empty text.
  EXPECT_EQ(area->get_innerHTML().str().find(L"icon-ok"), std::wstring::npos)
      << area->get_innerHTML().str();
  EXPECT_NE(area->get_innerHTML().str().find(L"Found: 0 files"), std::wstring::npos);
}

// Names from the file and the disk are text wherever they are shown.
TEST_F(CustomPluginTest, HostileNamesAreShownAsText) {
  PldFile file;
  // Each piece would change if it were handled as markup or as a template: the entity would become
  // a bare ampersand, the tags would vanish and #fnum# could be filled in. The rows must return
  // them letter for letter. Nothing needs to exist on disk, as the rules are listed even when they
  // find nothing.
  file.files = {{AnsiPath(L"a&amp;b"), 2, "<b>x</b>#fnum#"}};
  file.keys = {{"Soft<i>ware", "#fnum#", kHklm, 0}};
  auto plugin = Load(file);
  EXPECT_EQ(Run(*plugin, false), kResultDone);
  EXPECT_EQ(Rows(&CCustomPlugin::RenderDetails, *plugin, L"CustomFileRows")[1],
            Path(L"a&amp;b") + L"\\<b>x</b>#fnum#|");
  EXPECT_EQ(Rows(&CCustomPlugin::RenderDetails, *plugin, L"CustomValueRows")[1],
            L"HKEY_LOCAL_MACHINE\\Soft<i>ware\\#fnum#|");
}

// The macros' own values on this machine.
TEST_F(CustomPluginTest, MacrosTakeTheMachinesValues) {
  constexpr wchar_t kActiveX[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
  // The value is machine-wide, so it is read before being pointed at the test's folder and put
  // back at the end of the test.
  std::wstring stored = ReadRegistryText(HKEY_LOCAL_MACHINE, kActiveX, L"ActiveXCache");
  ASSERT_TRUE(WriteRegistryText(HKEY_LOCAL_MACHINE, kActiveX, L"ActiveXCache", Path(L"ax")));
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  wchar_t profile[1000];
  GetEnvironmentVariableW(L"UserProfile", profile, 1000);
  wchar_t made[MAX_PATH];
  SHGetFolderPathW(nullptr, CSIDL_INTERNET_CACHE, nullptr, SHGFP_TYPE_CURRENT, made);
  std::wstring cache = ReadRegistryText(
      HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
      L"CACHE");
  EXPECT_EQ(ExpandPathMacros(L"[PATH_SYS_TEMP]x"), std::wstring(temp) + L"x");
  // Both occurrences of the macro are replaced, not only the first.
  EXPECT_EQ(ExpandPathMacros(L"%UserProfile%\\a%UserProfile%"),
            std::wstring(profile) + L"\\a" + profile);
  EXPECT_EQ(ExpandPathMacros(L"[PATH_SYS_SHELL_CACHE]"), cache);
  EXPECT_EQ(ExpandPathMacros(L"[PATH_SYS_DOWNLOADEDPROGRAMS]\\f"), Path(L"ax") + L"\\f");
  // Macro names are case-sensitive: in lower case the text comes back unexpanded.
  EXPECT_EQ(ExpandPathMacros(L"%userprofile%"), L"%userprofile%");

  MakeFile(L"ax\\f.ocx", 5);
  PldFile file;
  // The macro now leads to the test's "ax" folder, so this tree rule should find just f.ocx there.
  file.files = {{"[PATH_SYS_DOWNLOADEDPROGRAMS]", 3}};
  auto plugin = Load(file);
  EXPECT_EQ(Run(*plugin, false), kResultDone);
  EXPECT_EQ(plugin->FilesFound(), 1);
  EXPECT_EQ(Run(*plugin, true), kResultDone);
  // The folder a macro names stays; only its contents go.
  EXPECT_FALSE(Exists(Path(L"ax\\f.ocx")));
  EXPECT_TRUE(Exists(Path(L"ax")));
  // The text "(none)" is how the read above reported a missing value, so in that case the value is
  // deleted instead of being written back as that text.
  if (stored == L"(none)") {
    RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kActiveX, L"ActiveXCache");
  } else {
    WriteRegistryText(HKEY_LOCAL_MACHINE, kActiveX, L"ActiveXCache", stored);
  }
}

// A macro standing for nothing would shorten the path to "\": the drive.
TEST_F(CustomPluginTest, AnEmptyMacroMakesItsRuleUnusable) {
  MakeFile(L"decoy\\keep.txt", 3);
  PldFile file;
  // With an empty macro the second and third paths would shrink to the decoy's real folder and
  // file, both of which exist. They must be refused because the macro is empty, not because the
  // path leads nowhere.
  file.files = {{"[PATH_SYS_DOWNLOADEDPROGRAMS]\\", 3},
                {"[PATH_SYS_DOWNLOADEDPROGRAMS]" + AnsiPath(L"decoy"), 2},
                {"%AppData%" + AnsiPath(L"decoy\\keep.txt"), 0}};
  auto plugin = Load(file);
  plugin->macros =
      std::vector<PathMacro>{{L"[PATH_SYS_DOWNLOADEDPROGRAMS]", L""}, {L"%AppData%", L""}};
  EXPECT_EQ(Run(*plugin, false), kResultDone);
  EXPECT_EQ(plugin->FilesFound(), 0);
  EXPECT_EQ(Run(*plugin, true), kResultDone);
  EXPECT_EQ(plugin->FileStates(), (std::vector<int>{kError, kError, kError}));
  EXPECT_TRUE(Exists(Path(L"decoy\\keep.txt")));
}

// Only full paths are acted on; ".." is resolved first and shown resolved.
TEST_F(CustomPluginTest, PathsThatAreNotFullAreRefused) {
  MakeFile(L"decoy.txt", 4);
  MakeFile(L"sub\\x.txt", 4);
  wchar_t previous[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, previous);
  // Makes the temporary folder current, so that a relative "decoy.txt" would really reach the
  // decoy if it were accepted.
  ASSERT_TRUE(SetCurrentDirectoryW(folder_.path().c_str()));
  // Cuts off the drive letter and colon, leaving a path that starts with a backslash and depends
  // on the current drive.
  std::string drive_relative = AnsiPath(L"decoy.txt").substr(2);
  PendingDeletes pending(folder_.path());
  PldFile file;
  // In turn: a bare name, a path without its drive, a drive without a backslash, a step above the
  // drive's root, the two device prefixes, a stream name, a wildcard for one character, a wildcard
  // for the whole name, and two paths joined by a bar. Most of them could lead Windows to the
  // decoy.
  for (const std::string& path :
       {std::string("decoy.txt"), drive_relative, AnsiPath(L"decoy.txt").substr(0, 2) + "decoy.txt",
        AnsiPath(L"decoy.txt").substr(0, 3) + "..\\" + AnsiPath(L"decoy.txt").substr(3),
        "\\\\?\\" + AnsiPath(L"decoy.txt"), "\\\\.\\" + AnsiPath(L"decoy.txt"),
        AnsiPath(L"decoy.txt") + ":x", AnsiPath(L"decoy.tx?"), AnsiPath(L"*.txt"),
        AnsiPath(L"decoy.txt") + "|" + AnsiPath(L"decoy.txt")}) {
    // Each path is tried both as a single file and as a folder, giving twenty rules that must
    // fail.
    file.files.push_back({path, 0});
    file.files.push_back({path, 2});
  }
  // The one acceptable rule, kept last so that back() finds it. Its dots resolve inside the
  // temporary folder, to sub\x.txt.
  file.files.push_back({AnsiPath(L"sub\\..\\sub\\.\\x.txt"), 0});
  auto plugin = Load(file);
  EXPECT_EQ(Run(*plugin, false), kResultDone);
  EXPECT_EQ(plugin->FilesFound(), 1);
  std::vector<std::wstring> rows = Rows(&CCustomPlugin::RenderDetails, *plugin, L"CustomFileRows");
  EXPECT_EQ(rows.back(), Path(L"sub\\x.txt") + L"|");
  EXPECT_EQ(Run(*plugin, true), kResultDone);
  // The old folder is restored before the checks, because Windows won't remove a folder that is a
  // process's current one.
  SetCurrentDirectoryW(previous);
  std::vector<int> states = plugin->FileStates();
  EXPECT_EQ(states.back(), kErased);
  states.pop_back();
  EXPECT_EQ(states, std::vector<int>(states.size(), kError));
  EXPECT_TRUE(Exists(Path(L"decoy.txt")));
  EXPECT_FALSE(Exists(Path(L"sub\\x.txt")));
  // An empty list shows that no refused rule was put off to the next restart.
  EXPECT_TRUE(pending.Paths().empty());
}

// Every rule adds what it found, whatever the order of the rules.
TEST_F(CustomPluginTest, TheFoundSizeSumsTheRulesInEveryOrder) {
  MakeFile(L"folder\\a.dat", 30);
  MakeFile(L"big.dat", 100);
  MakeFile(L"small.dat", 50);
  std::vector<PldFileRule> rules = {
      {AnsiPath(L"big.dat"), 0}, {AnsiPath(L"folder"), 2, "*.dat"}, {AnsiPath(L"small.dat"), 0}};
  // The indices must start in ascending order, or next_permutation would end before going through
  // the six orders.
  std::vector<size_t> order = {0, 1, 2};
  do {
    PldFile file;
    for (size_t i : order) file.files.push_back(rules[i]);
    auto plugin = Load(file);
    EXPECT_EQ(Run(*plugin, false), kResultDone);
    EXPECT_EQ(plugin->FilesFound(), 3) << order[0] << order[1] << order[2];
    // 100 + 30 + 50 in any order. The indices printed on failure tell which order went wrong.
    EXPECT_EQ(plugin->FoundBytes(), 180u) << order[0] << order[1] << order[2];
  } while (std::next_permutation(order.begin(), order.end()));
}

// A single-file rule on a folder neither changes its attributes nor puts it
// on the restart list.
TEST_F(CustomPluginTest, ASingleFileRuleLeavesFoldersAlone) {
  MakeFile(L"dir\\inner.txt", 2);
  SetFileAttributesW(Path(L"dir").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
  // Read back instead of taken from the constants above, because the result also carries the
  // directory bit.
  DWORD attributes = GetFileAttributesW(Path(L"dir").c_str());
  PendingDeletes pending(folder_.path());
  PldFile file;
  file.files = {{AnsiPath(L"dir"), 0, "*.*", 1}};
  auto plugin = Load(file);
  EXPECT_EQ(Run(*plugin, false), kResultDone);
  EXPECT_EQ(plugin->FilesFound(), 0);
  EXPECT_EQ(Run(*plugin, true), kResultDone);
  EXPECT_EQ(plugin->FileStates(), std::vector<int>{kError});
  EXPECT_EQ(GetFileAttributesW(Path(L"dir").c_str()), attributes);
  EXPECT_TRUE(Exists(Path(L"dir\\inner.txt")));
  EXPECT_TRUE(pending.Paths().empty());
  // Windows refuses to remove a read-only folder, so the attribute is cleared before the temporary
  // folder is cleaned up.
  SetFileAttributesW(Path(L"dir").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Masks and exclusions name files of the rule's own folder, by long names.
TEST_F(CustomPluginTest, MasksAndExclusionsArePlainLongNames) {
  MakeFile(L"outside.txt", 1);
  // On a volume with short names this file may also be called something like NOTES~1.LOG, which a
  // Windows search for "*.log" matches. The cleaner has to compare the long name and leave it
  // alone.
  MakeFile(L"in\\notes.logbook", 1);
  MakeFile(L"in\\a.log", 1);
  PldFile file;
  // The first rule's mask and the second rule's exclusion climb out of the folder with "..", so
  // both rules fail as a whole. The third is plain and accounts for the one file found, a.log.
  file.files = {{AnsiPath(L"in"), 2, "..\\*.*"},
                {AnsiPath(L"in"), 3, "*.txt", 0, {"..\\outside.txt"}},
                {AnsiPath(L"in"), 2, "*.log"}};
  auto plugin = Load(file);
  EXPECT_EQ(Run(*plugin, false), kResultDone);
  EXPECT_EQ(plugin->FilesFound(), 1);
  EXPECT_EQ(Run(*plugin, true), kResultDone);
  EXPECT_EQ(plugin->FileStates(), (std::vector<int>{kError, kError, kErased}));
  EXPECT_TRUE(Exists(Path(L"outside.txt")));
  EXPECT_TRUE(Exists(Path(L"in\\notes.logbook")));
  EXPECT_FALSE(Exists(Path(L"in\\a.log")));
}

// The other name of a hard-linked file keeps its contents.
TEST_F(CustomPluginTest, AHardLinkedFileIsDeletedByNameOnly) {
  ASSERT_TRUE(WriteFileBytes(Path(L"original.txt"), "precious"));
  ASSERT_TRUE(CreateHardLinkW(Path(L"second.txt").c_str(), Path(L"original.txt").c_str(), nullptr));
  PldFile file;
  // The flag 1 asks for overwriting. Both names share one set of contents, so writing over
  // second.txt would also destroy what original.txt shows; only the name may go.
  file.files = {{AnsiPath(L"second.txt"), 0, "*.*", 1}};
  auto plugin = Load(file);
  EXPECT_EQ(Run(*plugin, false), kResultDone);
  EXPECT_EQ(Run(*plugin, true), kResultDone);
  EXPECT_EQ(plugin->FileStates(), std::vector<int>{kErased});
  EXPECT_FALSE(Exists(Path(L"second.txt")));
  EXPECT_EQ(ReadFileBytes(Path(L"original.txt")), "precious");
}

// A rule whose own folder is a link (the user moved it) is followed; a link
// met inside a tree is never listed through, and the folder a rule's link
// points to stays even when the erase emptied it.
TEST_F(CustomPluginTest, ARuleFolderThatIsALinkIsFollowedAndLinksInsideItAreNot) {
  MakeFile(L"outside\\precious.log", 5);
  MakeFile(L"tree\\a.log", 1);
  MakeFile(L"moved\\b.log", 2);
  MakeFile(L"moved\\sub\\c.log", 3);
  MakeFile(L"flat\\d.log", 4);
  MakeFile(L"emptied\\e.log", 5);
  // Two links sit inside trees and lead to the outside folder, whose file must survive. The other
  // three are themselves the folders of rules and lead to moved, flat and emptied.
  UnixFolderLink inner(Path(L"tree\\link"), Path(L"outside"));
  UnixFolderLink in_moved(Path(L"moved\\link"), Path(L"outside"));
  UnixFolderLink tree_link(Path(L"treelink"), Path(L"moved"));
  UnixFolderLink flat_link(Path(L"flatlink"), Path(L"flat"));
  UnixFolderLink emptied_link(Path(L"emptiedlink"), Path(L"emptied"));
  ASSERT_TRUE(inner.made() && in_moved.made() && tree_link.made() && flat_link.made() &&
              emptied_link.made());
  PendingDeletes pending(folder_.path());
  PldFile file;
  file.files = {{AnsiPath(L"tree"), 3, "*.log", 1},
                {AnsiPath(L"treelink"), 3, "*.log", 1},
                {AnsiPath(L"flatlink"), 2, "*.log", 1},
                {AnsiPath(L"emptiedlink"), 3, "*", 1}};
  auto plugin = Load(file);
  EXPECT_EQ(Run(*plugin, false), kResultDone);
  // The files are a.log, b.log, c.log, d.log and e.log, with 1 + 2 + 3 + 4 + 5 = 15 bytes.
  // Following an inner link would add precious.log and raise both numbers.
  EXPECT_EQ(plugin->FilesFound(), 5);
  EXPECT_EQ(plugin->FoundBytes(), 15u);
  EXPECT_EQ(Run(*plugin, true), kResultDone);
  EXPECT_EQ(plugin->FileStates(), (std::vector<int>{kErased, kErased, kErased, kErased}));
  for (const wchar_t* gone :
       {L"tree\\a.log", L"moved\\b.log", L"moved\\sub", L"flat\\d.log", L"emptied\\e.log"}) {
    EXPECT_FALSE(NameExists(Path(gone))) << gone;
  }
  EXPECT_EQ(ReadFileBytes(Path(L"outside\\precious.log")), std::string(5, 'd'));
  for (const wchar_t* kept : {L"tree\\link", L"moved\\link", L"moved", L"flat", L"emptied"}) {
    EXPECT_TRUE(NameExists(Path(kept))) << kept;
  }
  EXPECT_TRUE(pending.Paths().empty());
}

// A one-file rule on a file link and a tree rule over a tree holding a file
// link and folder links, with and without overwriting: what the links point
// to stays byte for byte, and a rule whose link is left in place fails.
TEST_F(CustomPluginTest, LinksLeaveWhatTheyPointToAsItWas) {
  OutsideTree outside;
  PendingDeletes pending(folder_.path());
  // The second pass builds the files and links anew, because the first erase has removed at least
  // the plain files. The value goes into the overwrite field of both rules.
  for (uint8_t wipe : {1, 0}) {
    MakeFile(L"tree\\a.log", 3);
    MakeFile(L"tree\\sub\\b.log", 4);
    UnixLink one(Path(L"one.log"), outside.file());
    UnixLink in_tree(Path(L"tree\\linked.log"), outside.read_only());
    UnixLink full(Path(L"tree\\full"), outside.full());
    UnixLink empty(Path(L"tree\\sub\\empty"), outside.empty());
    ASSERT_TRUE(one.made() && in_tree.made() && full.made() && empty.made());
    PldFile file;
    file.files = {{AnsiPath(L"one.log"), 0, "*.*", wipe}, {AnsiPath(L"tree"), 3, "*", wipe}};
    auto plugin = Load(file);
    EXPECT_EQ(Run(*plugin, false), kResultDone);
    // The result isn't checked, since a link may be either removed or left in place. The
    // comparisons below only require that each rule's state agrees with what happened to its link.
    Run(*plugin, true);
    EXPECT_TRUE(outside.Intact()) << int{wipe};
    EXPECT_FALSE(Exists(Path(L"tree\\a.log")));
    EXPECT_FALSE(Exists(Path(L"tree\\sub\\b.log")));
    std::vector<int> states = plugin->FileStates();
    EXPECT_EQ(states.at(0) == kErased, !NameExists(Path(L"one.log")));
    EXPECT_EQ(states.at(1) == kErased, !NameExists(Path(L"tree\\linked.log")));
  }
  EXPECT_TRUE(pending.Paths().empty());
}

// Registry rules on roots other than the five predefined ones, or a tree on a
// whole root, do nothing and fail.
TEST_F(CustomPluginTest, RegistryRulesOnUnsafeRootsFail) {
  ASSERT_TRUE(SetText(HKEY_CURRENT_USER, L"QeDecoyKey", L"QeDecoy1"));
  ASSERT_TRUE(SetText(HKEY_LOCAL_MACHINE, key_.path(), L"QeDecoy2"));
  ScopedRegKey opened;
  ASSERT_EQ(
      RegOpenKeyExW(HKEY_LOCAL_MACHINE, key_.path().c_str(), 0, KEY_ALL_ACCESS, opened.Receive()),
      ERROR_SUCCESS);
  // Windows handles keep their meaning in 32 bits, so this number, widened again, would be a
  // working key. That makes it a real test that an already opened key is refused as a root.
  int32_t handle = static_cast<int32_t>(reinterpret_cast<intptr_t>(opened.Get()));
  PldFile file;
  // The first two rules would reach QeDecoy2 through the opened handle, once by name and once by
  // pattern. The last has an empty key, so its tree would be the whole root.
  file.keys = {{"", "QeDecoy2", handle, 0},
               {"", "", handle, 2, "QeDecoy*"},
               {"QeDecoyKey", "QeDecoy1", static_cast<int32_t>(0x80000004), 0},
               {"", "", static_cast<int32_t>(0x80000001), 3, "QeDecoy*"}};
  auto plugin = Load(file);
  EXPECT_EQ(Run(*plugin, false), kResultDone);
  EXPECT_EQ(plugin->ValuesFound(), 0);
  EXPECT_EQ(Run(*plugin, true), kResultDone);
  EXPECT_EQ(plugin->RegStates(), (std::vector<int>{kError, kError, kError, kError}));
  EXPECT_TRUE(ValueExists(HKEY_CURRENT_USER, L"QeDecoyKey", L"QeDecoy1"));
  EXPECT_TRUE(ValueExists(HKEY_LOCAL_MACHINE, key_.path(), L"QeDecoy2"));
  // The decoy key lies outside the fixture's test key, so the test has to remove it itself.
  RegDeleteTreeW(HKEY_CURRENT_USER, L"QeDecoyKey");
}

// The tree's scan counts what its erase would delete.
TEST_F(CustomPluginTest, TheTreeScanCountsWithTheRulesPattern) {
  // Both values are in the same key and only MRU1 fits the pattern, so a scan that counted without
  // the pattern would report 2 where the erase deletes 1.
  ASSERT_TRUE(SetText(HKEY_LOCAL_MACHINE, key_.path() + L"\\t\\a", L"MRU1"));
  ASSERT_TRUE(SetText(HKEY_LOCAL_MACHINE, key_.path() + L"\\t\\a", L"Other"));
  PldFile file;
  file.keys = {{Ansi(key_.path()) + "\\t", "", kHklm, 3, "MRU*"}};
  auto plugin = Load(file);
  EXPECT_EQ(Run(*plugin, false), kResultDone);
  EXPECT_EQ(plugin->ValuesFound(), 1);
  EXPECT_EQ(Run(*plugin, true), kResultDone);
  EXPECT_EQ(plugin->ValuesErased(), 1);
}

TEST_F(CustomPluginTest, ACancelledEraseStopsAtTheFailingRule) {
  PldFile file;
  // The first rule fails because its file is missing, and that is where the cancelled erase stops.
  // The second file exists, so its survival shows that the rule after the failure was never run.
  file.files = {{AnsiPath(L"missing.txt"), 0}, {AnsiPath(L"later.txt"), 0}};
  MakeFile(L"later.txt", 1);
  auto plugin = Load(file);
  EXPECT_EQ(Run(*plugin, false), kResultDone);
  // Set after the scan, so that the scan completes and only the erase sees the cancel.
  SetEvent(cancel_.Get());
  EXPECT_EQ(Run(*plugin, true), kResultCancelled);
  EXPECT_TRUE(Exists(Path(L"later.txt")));
  // Both states stay 0: the rule at which the erase stopped isn't marked as an error either.
  EXPECT_EQ(plugin->FileStates(), (std::vector<int>{0, 0}));
}

}  // namespace
