/*
 * Checks how Mozilla, Firefox and Netscape 4 profile folders are found, and the order in which the
 * walk hands them to its callback. The fixture lays out folders below a test application data
 * folder, with an outside folder as the target of links, and the Netscape 4 cases write registry
 * values under the current user. Found lists are sorted before comparing, so folder listing order
 * does not matter there, while the walk's results are compared as they come.
 */
#include "cleaners/browsers/netscape_profiles.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <optional>

#include "tests/browsers/netscape_test_profiles.h"
#include "tests/support/test_registry.h"
#include "tests/support/unix_link.h"

namespace {

// The list is taken by value, so sorting changes only the copy; expected lists can then be written
// in whatever order reads best.
std::vector<std::wstring> SortedTexts(std::vector<std::wstring> paths) {
  std::sort(paths.begin(), paths.end());
  return paths;
}

// Sorts by the same plain wstring order as SortedTexts, which the equality checks and the binary
// searches both rely on.
std::vector<std::wstring> Sorted(const std::vector<CString>& paths) {
  std::vector<std::wstring> sorted;
  for (const CString& path : paths) sorted.push_back(path.str());
  std::sort(sorted.begin(), sorted.end());
  return sorted;
}

// googletest builds a new fixture for each test, so the folders one test lays out are set up
// separately from the next one's.
class NetscapeProfilesTest : public testing::Test {
 protected:
  NetscapeTestProfiles profiles_;
};

// Finding no profiles counts as success with nothing added: both calls return true, and only the
// Netscape 4 folder reports absence, by an empty string.
TEST_F(NetscapeProfilesTest, WithoutAMozillaFolderTheListsAreEmpty) {
  std::vector<CString> list;
  EXPECT_TRUE(GetMozillaProfiles(list));
  EXPECT_TRUE(GetFirefoxProfiles(list));
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(GetNetscape4ProfileDir(), L"");
}

// Profiles the user moved elsewhere and left as folder links are followed.
TEST_F(NetscapeProfilesTest, FoldersCountByTheirDirectoryBitAndLinksAreFollowed) {
  std::wstring plain = profiles_.Mozilla(L"default", L"ab12.slt");
  std::wstring hidden = profiles_.Mozilla(L"default", L"hidden.slt");
  std::wstring system = profiles_.Mozilla(L"other", L"system.slt");
  // The returned paths are dropped because neither may be found: a leading dot excludes a profile
  // folder, and on the level above it excludes everything inside, here never.slt.
  profiles_.Mozilla(L"default", L".dot");
  profiles_.Mozilla(L".skipped", L"never.slt");
  // Hidden and system folders carry more than the directory bit, so a test for attributes equal to
  // that bit alone would lose these two profiles.
  ASSERT_TRUE(SetFileAttributesW(hidden.c_str(), FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(SetFileAttributesW(system.c_str(), FILE_ATTRIBUTE_SYSTEM));
  std::wstring firefox = profiles_.Firefox(L"x9.default");
  profiles_.Firefox(L".hidden");
  // The one target serves both levels. Linked below default, it is itself a profile; linked beside
  // default, it stands for a user's folder, and its subfolder inner is the profile.
  ASSERT_TRUE(MakeFolders(profiles_.outside().Child(L"target\\inner")));
  UnixFolderLink mozilla_link(profiles_.appData() + L"\\Mozilla\\Profiles\\default\\linked",
                              profiles_.outside().Child(L"target"));
  UnixFolderLink profile_link(profiles_.appData() + L"\\Mozilla\\Profiles\\linkedprofile",
                              profiles_.outside().Child(L"target"));
  UnixFolderLink firefox_link(profiles_.appData() + L"\\Mozilla\\Firefox\\Profiles\\linked",
                              profiles_.outside().Child(L"target"));
  ASSERT_TRUE(mozilla_link.made() && profile_link.made() && firefox_link.made());

  std::vector<CString> mozilla;
  ASSERT_TRUE(GetMozillaProfiles(mozilla));
  const std::wstring profiles = profiles_.appData() + L"\\Mozilla\\Profiles\\";
  // Profiles reached through a link are listed under the link's path, not the target's, and each
  // path ends in a backslash.
  EXPECT_EQ(Sorted(mozilla), SortedTexts({plain, hidden, system, profiles + L"default\\linked\\",
                                          profiles + L"linkedprofile\\inner\\"}));
  std::vector<CString> list;
  ASSERT_TRUE(GetFirefoxProfiles(list));
  EXPECT_EQ(Sorted(list), SortedTexts({firefox, profiles_.appData() +
                                                    L"\\Mozilla\\Firefox\\Profiles\\linked\\"}));
}

// A profile folder the user left as a link to a drive root: its folders are
// profiles, but a link there may be anyone's and is not followed.
TEST_F(NetscapeProfilesTest, NoLinkIsAProfileInAFolderAtADriveRoot) {
  ASSERT_TRUE(MakeFolders(profiles_.appData() + L"\\Mozilla\\Profiles"));
  // The link is planted in the real root of the drive, so the name must be free beforehand.
  ASSERT_FALSE(NameExists(L"C:\\qe-planted"));
  ASSERT_TRUE(MakeFolders(profiles_.outside().Child(L"target")));
  const std::wstring root = profiles_.appData() + L"\\Mozilla\\Profiles\\root";
  UnixFolderLink root_link(root, L"C:\\");
  UnixFolderLink planted(L"C:\\qe-planted", profiles_.outside().Child(L"target"));
  ASSERT_TRUE(root_link.made() && planted.made());
  std::vector<CString> mozilla;
  ASSERT_TRUE(GetMozillaProfiles(mozilla));
  const std::vector<std::wstring> found = Sorted(mozilla);
  // This shows that the root link itself was followed; without it, the next check would also pass
  // if nothing below root had been listed.
  EXPECT_TRUE(std::ranges::binary_search(found, root + L"\\windows\\")) << found.size();
  EXPECT_FALSE(std::ranges::binary_search(found, root + L"\\qe-planted\\"));
}

TEST_F(NetscapeProfilesTest, AMovedNetscape4ProfileIsFollowed) {
  ASSERT_TRUE(MakeFolders(profiles_.outside().Child(L"moved")));
  // The Program folder is never created: only its path text is used, with the last part replaced
  // by Users.
  ASSERT_TRUE(MakeFolders(profiles_.outside().Child(L"Communicator\\Users")));
  const std::wstring folder = profiles_.outside().Child(L"Communicator\\Users\\default");
  UnixFolderLink link(folder, profiles_.outside().Child(L"moved"));
  ASSERT_TRUE(link.made());
  WriteRegistryText(HKEY_CURRENT_USER, kNetscapeMainKey, L"Install Directory",
                    profiles_.outside().Child(L"Communicator\\Program"));
  WriteRegistryText(HKEY_CURRENT_USER, kNetscapeBiffKey, L"CurrentUser", L"default");
  EXPECT_EQ(GetNetscape4ProfileDir(), folder + L"\\");
}

TEST_F(NetscapeProfilesTest, TheNetscape4FolderComesFromTheRegistry) {
  // 3 + 248 = 251 characters. With "\Program" that makes 259, which with its terminator just fills
  // MAX_PATH (260); "\Programs" makes it one too many, and the result is empty.
  const std::wstring long_folder = L"C:\\" + std::wstring(248, L'i');
  const struct {
    // An empty optional leaves the value unwritten, which is a different case from writing an
    // empty text.
    std::optional<std::wstring> install;
    std::optional<std::wstring> user;
    std::wstring folder;
  } cases[] = {
      {L"C:\\NS\\Program", L"default", L"C:\\NS\\Users\\default\\"},
      {L"C:\\NS\\Program\\", L"u", L"C:\\NS\\Program\\Users\\u\\"},
      {L"Program", L"u", L""},
      // A folder of no fixed place, which the working folder would decide.
      {L"NS\\Program", L"u", L""},
      {L"C:NS\\Program", L"u", L""},
      {L"\\NS\\Program", L"u", L""},
      {L"\\\\server\\share\\Program", L"u", L"\\\\server\\share\\Users\\u\\"},
      {L"C:\\NS\\Program", std::nullopt, L""},
      {std::nullopt, L"u", L""},
      {L"C:\\NS\\Program", L"", L""},
      {L"C:\\NS\\Program", L".", L""},
      {L"C:\\NS\\Program", L"..", L""},
      {L"C:\\NS\\Program", L"a\\b", L""},
      {L"C:\\NS\\Program", L"a/b", L""},
      {L"C:\\NS\\Program", L"c:x", L""},
      {long_folder + L"\\Program", L"u", long_folder + L"\\Users\\u\\"},
      {long_folder + L"\\Programs", L"u", L""},
  };
  for (const auto& c : cases) {
    // Clears what the previous case wrote, or a case without a value would read the old one.
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Netscape");
    if (c.install)
      WriteRegistryText(HKEY_CURRENT_USER, kNetscapeMainKey, L"Install Directory", *c.install);
    if (c.user) WriteRegistryText(HKEY_CURRENT_USER, kNetscapeBiffKey, L"CurrentUser", *c.user);
    EXPECT_EQ(GetNetscape4ProfileDir(), c.folder)
        << c.install.value_or(L"-") << " " << c.user.value_or(L"-");
  }
  // The install folder's data counts as text whatever its type, never expanded.
  const std::wstring text = L"C:\\%NS%\\Program";
  // The size counts the terminator: 15 characters and the null make 32 bytes.
  const DWORD text_size = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
  for (DWORD type : {REG_EXPAND_SZ, REG_BINARY, REG_MULTI_SZ, REG_NONE}) {
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Netscape");
    WriteRegistryValue(HKEY_CURRENT_USER, kNetscapeMainKey, L"Install Directory", type,
                       text.c_str(), text_size);
    WriteRegistryText(HKEY_CURRENT_USER, kNetscapeBiffKey, L"CurrentUser", L"u");
    EXPECT_EQ(GetNetscape4ProfileDir(), L"C:\\%NS%\\Users\\u\\") << type;
  }
  // Binary data that fills the buffer without ending in it gives none.
  const std::wstring unended = L"C:\\" + std::wstring(MAX_PATH - 3, L'i');
  // 3 + 257 characters fill MAX_PATH exactly, leaving no terminator. CurrentUser still holds "u"
  // from the loop, so the empty result comes from the install folder alone.
  WriteRegistryValue(HKEY_CURRENT_USER, kNetscapeMainKey, L"Install Directory", REG_BINARY,
                     unended.c_str(), static_cast<DWORD>(unended.size() * sizeof(wchar_t)));
  EXPECT_EQ(GetNetscape4ProfileDir(), L"");
  // The user's folder name only as text.
  DWORD number = 7;
  // The install folder is made valid again, so that only the number stored as CurrentUser can
  // cause the empty result.
  WriteRegistryText(HKEY_CURRENT_USER, kNetscapeMainKey, L"Install Directory", L"C:\\NS\\P");
  WriteRegistryValue(HKEY_CURRENT_USER, kNetscapeBiffKey, L"CurrentUser", REG_DWORD, &number,
                     sizeof(number));
  EXPECT_EQ(GetNetscape4ProfileDir(), L"");
}

TEST_F(NetscapeProfilesTest, TheWalkVisitsEveryProfileInOrderWithItsProgress) {
  std::wstring mozilla = profiles_.Mozilla(L"default", L"m.slt");
  std::wstring firefox = profiles_.Firefox(L"f.default");
  std::wstring netscape = profiles_.Netscape4();
  std::vector<std::wstring> seen;
  // Appends to seen through a reference, so seen has to be cleared between walks; returning true
  // lets the walk go on.
  auto visit = [&](const CString& profile, ProfileProgress&) {
    seen.push_back(profile.str());
    return true;
  };
  EXPECT_EQ(WalkProfiles({.firefox = true}, nullptr, visit), WalkEnd::kDone);
  EXPECT_EQ(seen, (std::vector<std::wstring>{mozilla, firefox, netscape}));
  seen.clear();
  EXPECT_EQ(WalkProfiles({.firefox = false}, nullptr, visit), WalkEnd::kDone);
  EXPECT_EQ(seen, (std::vector<std::wstring>{mozilla, netscape}));
  seen.clear();
  EXPECT_EQ(WalkProfiles({.firefox = false}, nullptr,
                         [&](const CString& profile, ProfileProgress& progress) {
                           // The visit still records the profile, but the result is false, so the
                           // walk ends as cancelled after the first profile and never reaches the
                           // Netscape 4 one.
                           return visit(profile, progress) && false;
                         }),
            WalkEnd::kCancelled);
  EXPECT_EQ(seen, (std::vector<std::wstring>{mozilla}));
}

}  // namespace
