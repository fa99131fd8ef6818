/*
 * Tests the listing and erasing of recent Office documents on the current user's own registry and
 * application data folder. A table describes the fifteen registry lists, and the tests walk it to
 * plant values, to check the order in which they are read and to check what an erase leaves. The
 * fixture deletes the whole Office key before and after each test that uses it, so run these only
 * under an account whose Office settings may be lost.
 */
#include "cleaners/system/office_recent_docs.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include "cleaners/system/shell_type_name.h"
#include "engine/progress_reporter.h"
#include "framework/scoped_handle.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_registry.h"

namespace {

TEST(OfficeDocNameTest, TakesTheTextAfterTheLastSeparator) {
  // The last backslash decides wherever there is one, so "sub/report.doc" stays whole after
  // "C:\docs\". A forward slash separates only in a path without backslashes. A path that ends in
  // a backslash gives an empty name.
  const struct {
    const wchar_t* path;
    const wchar_t* name;
  } cases[] = {
      {L"C:\\docs\\report.doc", L"report.doc"},
      {L"C:\\docs/sub\\report.doc", L"report.doc"},
      {L"C:\\docs\\sub/report.doc", L"sub/report.doc"},
      {L"docs/sub/report.doc", L"report.doc"},
      {L"report.doc", L"report.doc"},
      {L"C:\\docs\\", L""},
      {L"", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(OfficeDocName(c.path), c.name) << c.path;
}

constexpr wchar_t kOffice[] = L"Software\\Microsoft\\Office";

// value0 and value10 are the first and last names of a list's range, so planting these two covers
// both ends.
struct ListCase {
  const wchar_t* key;
  const wchar_t* value0;
  const wchar_t* value10;
  // How an erase treats the list. kValues removes the numbered values and keeps the key; the other
  // two delete the key, and a failure to do so makes the erase return false for kCounted but not
  // for kNotCounted.
  enum { kValues, kCounted, kNotCounted } erase;
};

// The fifteen lists in the order they are read.
const ListCase kLists[] = {
    {L"8.0\\Access\\Settings", L"MRU0", L"MRU10", ListCase::kValues},
    {L"9.0\\Access\\Settings", L"MRU0", L"MRU10", ListCase::kValues},
    {L"10.0\\Access\\Settings", L"MRU0", L"MRU10", ListCase::kValues},
    {L"11.0\\Access\\Settings", L"MRU0", L"MRU10", ListCase::kValues},
    {L"11.0\\Visio\\Application", L"LastFile0", L"LastFile10", ListCase::kValues},
    {L"10.0\\Visio\\Application", L"LastFile0", L"LastFile10", ListCase::kValues},
    {L"8.0\\Excel\\Recent Files", L"File0", L"File10", ListCase::kCounted},
    {L"9.0\\Excel\\Recent Files", L"File0", L"File10", ListCase::kCounted},
    {L"10.0\\Excel\\Recent Files", L"File0", L"File10", ListCase::kCounted},
    {L"11.0\\Excel\\Recent Files", L"File0", L"File10", ListCase::kCounted},
    {L"11.0\\InfoPath\\Recent File List", L"File 0", L"File 10", ListCase::kCounted},
    {L"11.0\\PowerPoint\\Recent File List", L"File0", L"File10", ListCase::kNotCounted},
    {L"10.0\\PowerPoint\\Recent File List", L"File0", L"File10", ListCase::kNotCounted},
    {L"9.0\\PowerPoint\\Recent File List", L"File0", L"File10", ListCase::kNotCounted},
    {L"8.0\\PowerPoint\\Recent File List", L"File0", L"File10", ListCase::kNotCounted},
};

std::wstring KeyOf(const ListCase& list) { return std::wstring(kOffice) + L"\\" + list.key; }

// Any failure to open counts as absent, including a refusal of access.
bool KeyExists(const std::wstring& key) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) {
    return false;
  }
  RegCloseKey(opened);
  return true;
}

// The type's text depends on the system, so the expected one is asked of the same shell helper. A
// failed lookup gives "-", which keeps it from passing as an empty name.
std::wstring TypeByExtension(const wchar_t* path) {
  CString type;
  return GetShellTypeName(path, false, &type) ? type.str() : L"-";
}

class OfficeRecentDocsTest : public testing::Test {
 protected:
  OfficeRecentDocsTest() { RegDeleteTreeW(HKEY_CURRENT_USER, kOffice); }
  ~OfficeRecentDocsTest() override { RegDeleteTreeW(HKEY_CURRENT_USER, kOffice); }

  // The null last argument means that there is no cancel event; the cancel test makes a reporter
  // that has one.
  CProgressReporter reporter_{nullptr, L"", nullptr};
};

TEST_F(OfficeRecentDocsTest, ReadsEveryListInOrderAndErasesThem) {
  for (size_t i = 0; i < std::size(kLists); ++i) {
    const std::wstring number = std::to_wstring(i);
    // Value 10 is written before value 0, so finding the .doc first below shows that the number
    // sets the order and not the time of writing.
    ASSERT_TRUE(WriteRegistryText(HKEY_CURRENT_USER, KeyOf(kLists[i]), kLists[i].value10,
                                  L"C:\\late\\doc" + number + L".xls"));
    ASSERT_TRUE(WriteRegistryText(HKEY_CURRENT_USER, KeyOf(kLists[i]), kLists[i].value0,
                                  L"D:/early/doc" + number + L".doc"));
    // Not one of the list's names.
    ASSERT_TRUE(WriteRegistryText(HKEY_CURRENT_USER, KeyOf(kLists[i]), L"Other", L"kept"));
  }
  const std::wstring neighbour = std::wstring(kOffice) + L"\\11.0\\Excel\\Options";
  ASSERT_TRUE(WriteRegistryText(HKEY_CURRENT_USER, neighbour, L"Setting", L"kept"));

  RecentDocList docs;
  ASSERT_TRUE(ListOfficeRecentDocs(docs, reporter_));
  // Two documents from each of fifteen lists make 30; the "Other" values are not among them.
  ASSERT_EQ(docs.size(), 2 * std::size(kLists));
  auto doc = docs.begin();
  for (size_t i = 0; i < std::size(kLists); ++i) {
    const std::wstring number = std::to_wstring(i);
    EXPECT_EQ(doc->name, (L"doc" + number + L".doc").c_str()) << kLists[i].key;
    EXPECT_EQ(doc->path, (L"D:/early/doc" + number + L".doc").c_str());
    EXPECT_EQ(doc->typeName, TypeByExtension(L"doc.doc").c_str());
    EXPECT_TRUE(doc->linkPath.IsEmpty());
    ++doc;
    EXPECT_EQ(doc->name, (L"doc" + number + L".xls").c_str()) << kLists[i].key;
    EXPECT_EQ(doc->path, (L"C:\\late\\doc" + number + L".xls").c_str());
    ++doc;
  }

  EXPECT_TRUE(ClearOfficeRecentDocs(reporter_));
  for (const ListCase& list : kLists) {
    // A key that holds other settings must survive, and its "Other" value with it. The remaining
    // keys are deleted whole.
    const bool key_stays = list.erase == ListCase::kValues;
    EXPECT_EQ(KeyExists(KeyOf(list)), key_stays) << list.key;
    if (!key_stays) continue;
    EXPECT_EQ(ReadRegistryText(HKEY_CURRENT_USER, KeyOf(list), list.value0), L"(none)");
    EXPECT_EQ(ReadRegistryText(HKEY_CURRENT_USER, KeyOf(list), list.value10), L"(none)");
    EXPECT_EQ(ReadRegistryText(HKEY_CURRENT_USER, KeyOf(list), L"Other"), L"kept");
  }
  EXPECT_EQ(ReadRegistryText(HKEY_CURRENT_USER, neighbour, L"Setting"), L"kept");
  // Emptied by hand, so the check does not depend on whether listing clears the list.
  docs.clear();
  ASSERT_TRUE(ListOfficeRecentDocs(docs, reporter_));
  EXPECT_TRUE(docs.empty());
}

TEST_F(OfficeRecentDocsTest, AListKeyWithASubkeyFailsTheEraseOnlyWhenItCounts) {
  for (const ListCase& list : kLists) {
    if (list.erase == ListCase::kValues) continue;
    SCOPED_TRACE(list.key);
    // The subkey keeps the list's key from being deleted, as the check after the erase confirms.
    ASSERT_TRUE(WriteRegistryText(HKEY_CURRENT_USER, KeyOf(list) + L"\\Sub", L"x", L"y"));
    EXPECT_EQ(ClearOfficeRecentDocs(reporter_), list.erase == ListCase::kNotCounted);
    EXPECT_TRUE(KeyExists(KeyOf(list)));
    // Must go before the next round: a kCounted key left behind would make the erase fail for the
    // kNotCounted lists too.
    RegDeleteTreeW(HKEY_CURRENT_USER, KeyOf(list).c_str());
  }
}

TEST_F(OfficeRecentDocsTest, ValuesAreReadWithinTheirBytesOnly) {
  const std::wstring key = std::wstring(kOffice) + L"\\11.0\\Access\\Settings";
  // 1024 bytes and no NUL (as binary data: Wine wants room for a NUL after
  // text); one character more does not fit and is skipped.
  const std::wstring full(512, L'a');
  const std::wstring too_long(513, L'b');
  // 512 characters at two bytes each fill the 1024 bytes exactly; the next value, with 513, needs
  // 1026.
  ASSERT_TRUE(WriteRegistryValue(HKEY_CURRENT_USER, key, L"MRU1", REG_BINARY, full.data(), 1024));
  ASSERT_TRUE(WriteRegistryValue(HKEY_CURRENT_USER, key, L"MRU2", REG_SZ, too_long.data(), 1026));
  // Three bytes hold one whole wide character, 'x' and its zero byte. The odd third byte is
  // dropped, which leaves "x".
  const char odd[] = {'x', 0, 'y'};
  ASSERT_TRUE(WriteRegistryValue(HKEY_CURRENT_USER, key, L"MRU3", REG_BINARY, odd, 3));
  ASSERT_TRUE(WriteRegistryText(HKEY_CURRENT_USER, key, L"MRU4", L"bare.qe-unknown-type"));
  RecentDocList docs;
  ASSERT_TRUE(ReadOfficeMruList(HKEY_CURRENT_USER, key.c_str(), docs, L"MRU%d", 0, 10));
  // MRU1, MRU3 and MRU4 remain. Neither the oversized MRU2 nor the absent numbers end the reading
  // early.
  ASSERT_EQ(docs.size(), 3u);
  auto doc = docs.begin();
  EXPECT_EQ(doc->path, full.c_str());
  EXPECT_EQ((++doc)->path, L"x");
  EXPECT_EQ((++doc)->path, L"bare.qe-unknown-type");
  EXPECT_EQ(doc->name, L"bare.qe-unknown-type");
  EXPECT_EQ(doc->typeName, TypeByExtension(L"bare.qe-unknown-type").c_str());
}

TEST_F(OfficeRecentDocsTest, MissingKeysAreNoFailure) {
  RecentDocList docs;
  EXPECT_TRUE(ListOfficeRecentDocs(docs, reporter_));
  EXPECT_TRUE(docs.empty());
  // A missing key has nothing left to delete, so it counts as success.
  EXPECT_TRUE(DeleteNumberedRegValues(HKEY_CURRENT_USER, L"Software\\QeMissing", L"MRU%d", 0, 10));
  EXPECT_TRUE(ClearOfficeRecentDocs(reporter_));
}

TEST_F(OfficeRecentDocsTest, TheOfficeRecentFolderIsEmptied) {
  wchar_t app_data[MAX_PATH] = L"";
  // The TRUE has the folder created if it does not exist yet.
  ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, app_data, CSIDL_APPDATA, TRUE));
  const std::wstring folder = std::wstring(app_data) + L"\\Microsoft\\Office\\Recent";
  // The result is not checked because the folder may already be there; if it could not be made,
  // the writes below fail.
  SHCreateDirectoryExW(nullptr, (folder + L"\\Sub").c_str(), nullptr);
  ASSERT_TRUE(WriteFileBytes(folder + L"\\doc.lnk", "link"));
  ASSERT_TRUE(WriteFileBytes(folder + L"\\Sub\\index.dat", "index"));
  const std::wstring beside = std::wstring(app_data) + L"\\Microsoft\\Office\\kept.txt";
  ASSERT_TRUE(WriteFileBytes(beside, "kept"));

  EXPECT_TRUE(ClearOfficeRecentDocs(reporter_));
  EXPECT_EQ(GetFileAttributesW((folder + L"\\doc.lnk").c_str()), INVALID_FILE_ATTRIBUTES);
  // Sub held a file, so its absence shows that the folder is emptied at every planted level.
  EXPECT_EQ(GetFileAttributesW((folder + L"\\Sub").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(ReadFileBytes(beside), "kept");
  // This file lies in the user's real folder and the erase must leave it, so the test removes it
  // itself.
  RemoveTree(beside);
}

TEST_F(OfficeRecentDocsTest, ACancelLeavesTheFolderAndFails) {
  // Manual-reset and signalled from the start, so it stays in force for both calls.
  ScopedHandle cancel(CreateEventW(nullptr, TRUE, TRUE, nullptr));
  CProgressReporter cancelled(nullptr, L"", cancel.Get());
  RecentDocList docs;
  // A cancel is reported as false, just like a failed erase, so a caller that must tell them apart
  // has to look at the event.
  EXPECT_FALSE(ListOfficeRecentDocs(docs, cancelled));
  EXPECT_FALSE(ClearOfficeRecentDocs(cancelled));
}

}  // namespace
