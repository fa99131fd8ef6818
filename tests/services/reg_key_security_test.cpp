/*
 * Checks the helpers that replace the access lists of registry keys, and the one that enables the
 * shutdown privilege. The key tests build a small tree, lock it to the system, apply a full access
 * list for the user and compare the resulting lists as SDDL text. Keys must be created before they
 * are locked, and the destructor removes the locked tree again. The privilege is taken away in a
 * child process, because a removed privilege cannot be given back to a token.
 */
#include "services/reg_key_security.h"

#include <gtest/gtest.h>
#include <sddl.h>
#include <windows.h>

#include "services/reg_key_takeover.h"
#include "services/shutdown_privilege.h"
#include "tests/services/key_locks.h"
#include "tests/support/child_process.h"
#include "tests/support/test_registry.h"

namespace {

// Gives an empty string when the SID cannot be made, which fails the comparison with the expected
// text.
std::wstring SystemSidText() {
  BYTE sid[SECURITY_MAX_SID_SIZE];
  DWORD size = sizeof(sid);
  if (!CreateWellKnownSid(WinLocalSystemSid, nullptr, sid, &size)) return L"";
  return SidToString(sid);
}

TEST(SidToStringTest, GivesTheUsualTextOfTheSystemAndOfTheUser) {
  EXPECT_EQ(SystemSidText(), L"S-1-5-18");
  HeapSid user;
  ASSERT_TRUE(GetCurrentUserSid(&user));
  ASSERT_TRUE(IsValidSid(user.get()));
  EXPECT_EQ(SidToString(user.get()), UserSidText());
  // Searching backwards from position 0 can match at the very start only, so this is a prefix
  // test: accounts of a machine or domain begin this way.
  EXPECT_EQ(SidToString(user.get()).rfind(L"S-1-5-21-", 0), 0u);
}

TEST(BuildRegKeyDaclTest, GivesTheUserThenTheSystemFullInheritedAccess) {
  HeapSid user;
  ASSERT_TRUE(GetCurrentUserSid(&user));
  BYTE system[SECURITY_MAX_SID_SIZE];
  DWORD system_size = sizeof(system);
  ASSERT_TRUE(CreateWellKnownSid(WinLocalSystemSid, nullptr, system, &system_size));
  SECURITY_DESCRIPTOR descriptor;
  HeapAcl dacl;
  ASSERT_TRUE(BuildRegKeyDacl(user.get(), &descriptor, &dacl));
  ASSERT_TRUE(dacl);

  EXPECT_EQ(dacl->AclRevision, ACL_REVISION);
  EXPECT_EQ(dacl->AceCount, 2);
  // The ACL header takes 8 bytes, and each entry takes 8 for its header and mask plus the SID.
  // With a user SID of 28 bytes and the system's 12 that is 8 + 36 + 20 = 64.
  EXPECT_EQ(dacl->AclSize, 8 + 8 + GetLengthSid(user.get()) + 8 + GetLengthSid(system));
  PSID trustees[] = {user.get(), system};
  for (DWORD index = 0; index < 2; ++index) {
    ACCESS_ALLOWED_ACE* ace = nullptr;
    ASSERT_TRUE(GetAce(dacl.get(), index, reinterpret_cast<void**>(&ace)));
    EXPECT_EQ(ace->Header.AceType, ACCESS_ALLOWED_ACE_TYPE) << index;
    // 3 is OBJECT_INHERIT_ACE with CONTAINER_INHERIT_ACE, so subkeys made later inherit the entry.
    EXPECT_EQ(ace->Header.AceFlags, 3) << index;
    // 0xF003F is KEY_ALL_ACCESS.
    EXPECT_EQ(ace->Mask, 0xF003Fu) << index;
    EXPECT_TRUE(EqualSid(&ace->SidStart, trustees[index])) << index;
  }
  BOOL present = FALSE;
  BOOL defaulted = TRUE;
  ACL* attached = nullptr;
  ASSERT_TRUE(GetSecurityDescriptorDacl(&descriptor, &present, &attached, &defaulted));
  EXPECT_TRUE(present);
  EXPECT_FALSE(defaulted);
  // The descriptor points at the list and holds no copy, so the HeapAcl has to live as long as the
  // descriptor is used.
  EXPECT_EQ(attached, dacl.get());
  EXPECT_TRUE(IsValidSecurityDescriptor(&descriptor));
}

// A tree of keys below a test key, locked to the system alone, that the
// user's full access list is set on.
class KeySecurityTest : public testing::Test {
 protected:
  KeySecurityTest() {
    EXPECT_TRUE(GetCurrentUserSid(&user_));
    EXPECT_TRUE(BuildRegKeyDacl(user_.get(), &full_, &dacl_));
    // The SDDL form of the list built above: OICI are the two inheritance flags, KA is full key
    // access and SY is the system.
    full_text_ = L"D:(A;OICI;KA;;;" + UserSidText() + L")(A;OICI;KA;;;SY)";
  }
  // Runs before the members are destroyed, so test_key_ can still give the path.
  ~KeySecurityTest() override { RemoveLockedTree(HKEY_LOCAL_MACHINE, Key(L"")); }

  // An empty name means the test key itself, without a trailing backslash.
  std::wstring Key(const std::wstring& below) const {
    return below.empty() ? test_key_.path() : test_key_.path() + L"\\" + below;
  }
  // A failed ASSERT here leaves this helper and marks the test as failed, but the test body goes
  // on.
  void MakeLockedTree(std::initializer_list<const wchar_t*> keys) {
    for (const wchar_t* key : keys) ASSERT_TRUE(CreateKey(HKEY_LOCAL_MACHINE, Key(key)));
    ASSERT_TRUE(LockTree(HKEY_LOCAL_MACHINE, Key(L""), kSystemOnly));
    ASSERT_EQ(DaclText(HKEY_LOCAL_MACHINE, Key(L"")), kSystemOnly);
  }
  std::wstring Dacl(const wchar_t* below) const { return DaclText(HKEY_LOCAL_MACHINE, Key(below)); }

  TestRegistryKey test_key_;
  HeapSid user_;
  // Refers to the memory owned by dacl_, so it is usable only while that list is held.
  SECURITY_DESCRIPTOR full_;
  HeapAcl dacl_;
  std::wstring full_text_;
};

TEST_F(KeySecurityTest, AMissingKeyHasNoListToRead) {
  // Starts with some bytes so that the check below proves a failed read empties the vector.
  std::vector<BYTE> descriptor{1, 2, 3};
  EXPECT_FALSE(GetRegKeySecurity(HKEY_LOCAL_MACHINE, Key(L"missing").c_str(), &descriptor));
  EXPECT_TRUE(descriptor.empty());
  EXPECT_FALSE(SetRegKeySecurity(HKEY_LOCAL_MACHINE, Key(L"missing").c_str(), &full_, false));
  EXPECT_FALSE(SetRegKeySecurity(HKEY_LOCAL_MACHINE, nullptr, &full_, false));
}

TEST_F(KeySecurityTest, TheListReadFromALockedKeyPutsItBack) {
  MakeLockedTree({L"top"});
  std::vector<BYTE> saved;
  ASSERT_TRUE(GetRegKeySecurity(HKEY_LOCAL_MACHINE, Key(L"top").c_str(), &saved));
  ASSERT_TRUE(IsValidSecurityDescriptor(saved.data()));

  ASSERT_TRUE(SetRegKeySecurity(HKEY_LOCAL_MACHINE, Key(L"top").c_str(), &full_, false));
  EXPECT_EQ(Dacl(L"top"), full_text_);
  ASSERT_TRUE(SetRegKeySecurity(HKEY_LOCAL_MACHINE, Key(L"top").c_str(), saved.data(), false));
  EXPECT_EQ(Dacl(L"top"), kSystemOnly);
}

TEST_F(KeySecurityTest, WithoutRecursionOnlyTheKeyChanges) {
  MakeLockedTree({L"top\\below"});
  ASSERT_TRUE(SetRegKeySecurity(HKEY_LOCAL_MACHINE, Key(L"top").c_str(), &full_, false));
  EXPECT_EQ(Dacl(L"top"), full_text_);
  EXPECT_EQ(Dacl(L"top\\below"), kSystemOnly);
}

TEST_F(KeySecurityTest, TheRecursionGoesPastASubkeyItCannotChange) {
  // The subkey that cannot be changed has a sibling on either side, and "c" has levels below it,
  // so stopping early or staying shallow would show.
  MakeLockedTree({L"top\\a", L"top\\b\\deep", L"top\\c\\d\\e"});
  ASSERT_TRUE(LockKey(HKEY_LOCAL_MACHINE, Key(L"top\\b"), Unchangeable()));

  EXPECT_TRUE(SetRegKeySecurity(HKEY_LOCAL_MACHINE, Key(L"top").c_str(), &full_, true));
  for (const wchar_t* changed : {L"top", L"top\\a", L"top\\c", L"top\\c\\d", L"top\\c\\d\\e"}) {
    EXPECT_EQ(Dacl(changed), full_text_) << changed;
  }
  EXPECT_EQ(Dacl(L"top\\b"), L"(unreadable)");
  // The walk does not go below a key it could not change, so "deep" keeps its old list.
  EXPECT_EQ(Dacl(L"top\\b\\deep"), kSystemOnly);
}

TEST_F(KeySecurityTest, TheTakeOverPutsBackTheListOfEveryKeyItChanged) {
  MakeLockedTree({L"top\\a\\b", L"top\\c", L"top\\locked\\below"});
  // This key gets a list unlike its neighbours', so putting one common list back everywhere would
  // be noticed.
  ASSERT_TRUE(LockKey(HKEY_LOCAL_MACHINE, Key(L"top\\a"), L"D:P(A;;KA;;;SY)(A;;KR;;;BU)"));
  ASSERT_TRUE(LockKey(HKEY_LOCAL_MACHINE, Key(L"top\\locked"), Unchangeable()));
  const std::wstring a_list = Dacl(L"top\\a");
  {
    // The lists are put back when this object is destroyed, which is why the block ends before the
    // second round of checks.
    RegKeyTakeOver take_over(HKEY_LOCAL_MACHINE, &full_);
    EXPECT_TRUE(take_over.TakeKey(Key(L"")));
    take_over.TakeTree(Key(L"top"));
    EXPECT_FALSE(take_over.TakeKey(Key(L"top\\missing")));
    // The five are the test key, "top", "a", "a\b" and "c". The missing key, "locked" and what is
    // below it do not count.
    EXPECT_EQ(take_over.KeysTaken(), 5u);
    for (const wchar_t* taken : {L"", L"top", L"top\\a", L"top\\a\\b", L"top\\c"}) {
      EXPECT_EQ(Dacl(taken), full_text_) << taken;
    }
    ScopedRegKey opened;
    EXPECT_EQ(
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, Key(L"top\\a\\b").c_str(), 0, KEY_READ, opened.Receive()),
        ERROR_SUCCESS);
  }
  for (const wchar_t* back : {L"", L"top", L"top\\a\\b", L"top\\c"}) {
    EXPECT_EQ(Dacl(back), kSystemOnly) << back;
  }
  EXPECT_EQ(Dacl(L"top\\a"), a_list);
  // The key whose list could not be saved, and what is below it, as they were.
  EXPECT_EQ(Dacl(L"top\\locked"), L"(unreadable)");
  EXPECT_EQ(Dacl(L"top\\locked\\below"), kSystemOnly);
}

TEST(EnableShutdownPrivilegeTest, EnablesThePrivilegeTheTokenHolds) {
  EXPECT_TRUE(EnableShutdownPrivilege());
}

// Removes the named privilege from its token, then tries to enable shutdown.
QE_CHILD_ROUTINE(WithoutPrivilege) {
  HANDLE raw = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &raw)) {
    return 10;
  }
  ScopedHandle token(raw);
  TOKEN_PRIVILEGES removed = {};
  removed.PrivilegeCount = 1;
  // Removal is permanent for the token, unlike disabling, which could be undone by the call under
  // test.
  removed.Privileges[0].Attributes = SE_PRIVILEGE_REMOVED;
  // AdjustTokenPrivileges returns success even when the token lacks the privilege, so the last
  // error has to be checked too.
  if (!LookupPrivilegeValueW(nullptr, argument.c_str(), &removed.Privileges[0].Luid) ||
      !AdjustTokenPrivileges(token.Get(), FALSE, &removed, 0, nullptr, nullptr) ||
      GetLastError() != ERROR_SUCCESS) {
    return 11;
  }
  // 0 means that enabling failed, as the test wants. 12 means it succeeded, while 10 and 11 tell
  // of a setup step that failed.
  return EnableShutdownPrivilege() ? 12 : 0;
}

TEST(EnableShutdownPrivilegeTest, FailsForATokenWithoutThePrivilege) {
  ScopedHandle child = StartChild(L"WithoutPrivilege", L"SeShutdownPrivilege");
  ASSERT_TRUE(child.IsValid());
  EXPECT_EQ(WaitForExitCode(child), 0u);
}

}  // namespace
