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

// A folder whose list passes an entry for everyone on to what is made in it.
bool CreateFolderOpenToEveryone(const std::wstring& path) {
  PSID everyone = nullptr;
  SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
  if (!AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone)) {
    return false;
  }
  HeapSid user;
  char buffer[256];
  ACL* dacl = reinterpret_cast<ACL*>(buffer);
  SECURITY_DESCRIPTOR descriptor;
  const DWORD inherit = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;
  const bool made =
      GetCurrentUserSid(&user) && InitializeAcl(dacl, sizeof buffer, ACL_REVISION) &&
      AddAccessAllowedAceEx(dacl, ACL_REVISION, inherit, FILE_ALL_ACCESS, user.get()) &&
      AddAccessAllowedAceEx(dacl, ACL_REVISION, inherit, FILE_GENERIC_READ, everyone) &&
      InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) &&
      SetSecurityDescriptorDacl(&descriptor, TRUE, dacl, FALSE);
  SECURITY_ATTRIBUTES attributes = {sizeof attributes, &descriptor, FALSE};
  const bool created = made && CreateDirectoryW(path.c_str(), &attributes);
  FreeSid(everyone);
  return created;
}

// Whether the descriptor's list is protected from what a parent passes on
// and holds one entry: the user's, allowing `access`, inherited from nothing.
bool IsUsersAloneAndInheritsNothing(UserOnlyDescriptor& made, DWORD access, DWORD inheritance) {
  SECURITY_ATTRIBUTES* attributes = made.attributes();
  if (!attributes) return false;
  auto* descriptor = static_cast<SECURITY_DESCRIPTOR*>(attributes->lpSecurityDescriptor);
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  BOOL present = FALSE;
  BOOL defaulted = TRUE;
  PACL dacl = nullptr;
  ACCESS_ALLOWED_ACE* ace = nullptr;
  HeapSid user;
  return GetSecurityDescriptorControl(descriptor, &control, &revision) &&
         (control & SE_DACL_PROTECTED) && (control & SE_DACL_AUTO_INHERIT_REQ) == 0 &&
         GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted) && present &&
         !defaulted && dacl && dacl->AceCount == 1 &&
         GetAce(dacl, 0, reinterpret_cast<void**>(&ace)) &&
         ace->Header.AceType == ACCESS_ALLOWED_ACE_TYPE && ace->Header.AceFlags == inheritance &&
         ace->Mask == access && GetCurrentUserSid(&user) && EqualSid(&ace->SidStart, user.get());
}

// On Windows a list that is not protected takes in what the parent folder
// passes on; Wine merges nothing and keeps no list, so there the list made is
// checked itself.
TEST(UserOnlyFilesTest, WhatTheParentPassesOnStaysOut) {
  TempFolder temp;
  const std::wstring open = temp.Child(L"open");
  ASSERT_TRUE(CreateFolderOpenToEveryone(open));
  const std::wstring folder = open + L"\\view";
  ASSERT_TRUE(CreateUserOnlyFolder(folder));
  const std::wstring file = open + L"\\start.html";
  ASSERT_TRUE(WriteUserOnlyFile(file, "text"));
  EXPECT_TRUE(IsUsersAlone(folder));
  EXPECT_TRUE(IsUsersAlone(file));

  UserOnlyDescriptor for_folder(kUserOnlyFolderAccess, kUserOnlyFolderInheritance);
  EXPECT_TRUE(IsUsersAloneAndInheritsNothing(for_folder, kUserOnlyFolderAccess,
                                             kUserOnlyFolderInheritance));
  UserOnlyDescriptor for_file(kUserOnlyFileAccess, 0);
  EXPECT_TRUE(IsUsersAloneAndInheritsNothing(for_file, kUserOnlyFileAccess, 0));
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
