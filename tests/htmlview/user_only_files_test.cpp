#include "htmlview/user_only_files.h"

#include <windows.h>

#include <aclapi.h>

#include <gtest/gtest.h>

#include "services/reg_key_security.h"
#include "tests/support/temp_folder.h"

namespace {

// Whether the access list of a file or folder lets no one in but the user.
// Wine keeps no list given at creation: it reads back one made from the Unix
// mode, with the local system's entry beside the user's and an entry for
// everyone when others may read; the local system is let pass for it.
bool IsUsersAlone(const std::wstring& path) {
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                            nullptr, &dacl, nullptr, &descriptor) != ERROR_SUCCESS) {
    return false;
  }
  HeapSid user;
  bool alone = dacl && GetCurrentUserSid(&user);
  for (DWORD index = 0; alone && index < dacl->AceCount; ++index) {
    ACE_HEADER* header = nullptr;
    alone = GetAce(dacl, index, reinterpret_cast<void**>(&header));
    if (!alone || header->AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
    PSID sid = &reinterpret_cast<ACCESS_ALLOWED_ACE*>(header)->SidStart;
    alone = EqualSid(sid, user.get()) || IsWellKnownSid(sid, WinLocalSystemSid);
  }
  LocalFree(descriptor);
  return alone;
}

TEST(UserOnlyFilesTest, AFolderAndItsFileAreTheUsersAlone) {
  TempFolder temp;
  const std::wstring folder = temp.Child(L"view");
  ASSERT_TRUE(CreateUserOnlyFolder(folder));
  const std::wstring file = folder + L"\\start.html";
  ASSERT_TRUE(WriteUserOnlyFile(file, "first"));
  EXPECT_TRUE(IsUsersAlone(folder));
  EXPECT_TRUE(IsUsersAlone(file));
  // Beside them, what is made without a list of its own.
  ASSERT_TRUE(WriteFileBytes(temp.Child(L"plain.txt"), "plain"));
  EXPECT_FALSE(IsUsersAlone(temp.Child(L"plain.txt")));
}

TEST(UserOnlyFilesTest, AFolderThatIsThereIsNotTaken) {
  TempFolder temp;
  const std::wstring folder = temp.Child(L"taken");
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  EXPECT_FALSE(CreateUserOnlyFolder(folder));
}

TEST(UserOnlyFilesTest, AWriteReplacesTheFileWholeAndLeavesNothingBeside) {
  TempFolder temp;
  const std::wstring file = temp.Child(L"address.txt");
  // A leftover of an earlier write, open to everyone: it is not written into.
  ASSERT_TRUE(WriteFileBytes(file + L".partial", "leftover"));
  ASSERT_TRUE(WriteUserOnlyFile(file, "a longer first text"));
  ASSERT_TRUE(WriteUserOnlyFile(file, "second"));
  EXPECT_EQ(ReadFileBytes(file), "second");
  EXPECT_EQ(NamesIn(temp.path()), std::vector<std::wstring>{L"address.txt"});
  EXPECT_TRUE(IsUsersAlone(file));
}

TEST(UserOnlyFilesTest, AWriteIntoAMissingFolderFails) {
  TempFolder temp;
  EXPECT_FALSE(WriteUserOnlyFile(temp.Child(L"missing\\start.html"), "text"));
}

}  // namespace
