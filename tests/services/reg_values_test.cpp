/*
 * Checks the functions that find, count and delete registry values by name or by pattern, in one
 * key or in a whole tree. Every test fills keys below its own test key, runs the functions and
 * then looks at the registry through separate fixtures, so that a wrong result and a wrong
 * deletion both show. The tree walks take a reporter tied to a cancel event, and the deletions
 * report what they erased to a sink, which may be null.
 */
#include "services/reg_values.h"

#include <gtest/gtest.h>

#include "engine/progress_reporter.h"
#include "engine/stats_sink.h"
#include "framework/scoped_handle.h"
#include "tests/services/reg_fixtures.h"
#include "tests/support/test_registry.h"

namespace {

class RegValuesTest : public testing::Test {
 protected:
  // Without an argument this is the test key itself, with no trailing backslash.
  std::wstring Key(const std::wstring& below = L"") const {
    return below.empty() ? test_.path() : test_.path() + L"\\" + below;
  }
  // Creates the key if needed. An empty name sets the default value.
  void Fill(const std::wstring& below, std::initializer_list<const wchar_t*> names) {
    for (const wchar_t* name : names) ASSERT_TRUE(SetText(HKEY_LOCAL_MACHINE, Key(below), name));
  }
  // The native form of a path below HKEY_LOCAL_MACHINE, as the target of a link key needs it.
  std::wstring Native(const std::wstring& below) const {
    return L"\\Registry\\Machine\\" + Key(below);
  }

  TestRegistryKey test_;
  // Declared before reporter_, which takes its handle. The event is manual-reset, so once set it
  // stays set for every later walk.
  ScopedHandle cancel_{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  CProgressReporter reporter_{nullptr, L"", cancel_.Get()};
};

TEST_F(RegValuesTest, SingleValuesExistAndAreDeleted) {
  Fill(L"k", {L"one", L""});
  EXPECT_TRUE(RegValueExists(HKEY_LOCAL_MACHINE, Key(L"k"), L"one"));
  EXPECT_TRUE(RegValueExists(HKEY_LOCAL_MACHINE, Key(L"k"), L""));
  EXPECT_FALSE(RegValueExists(HKEY_LOCAL_MACHINE, Key(L"k"), L"two"));
  EXPECT_FALSE(RegValueExists(HKEY_LOCAL_MACHINE, Key(L"missing"), L"one"));
  EXPECT_TRUE(DeleteRegValue(HKEY_LOCAL_MACHINE, Key(L"k"), L"one"));
  // A value that is already gone counts as a failure, not as done.
  EXPECT_FALSE(DeleteRegValue(HKEY_LOCAL_MACHINE, Key(L"k"), L"one"));
  EXPECT_FALSE(RegValueExists(HKEY_LOCAL_MACHINE, Key(L"k"), L"one"));
}

TEST_F(RegValuesTest, RootNames) {
  EXPECT_EQ(GetRootKeyName(HKEY_LOCAL_MACHINE), L"HKEY_LOCAL_MACHINE");
  EXPECT_EQ(GetRootKeyName(HKEY_CURRENT_USER), L"HKEY_CURRENT_USER");
  EXPECT_EQ(GetRootKeyName(HKEY_PERFORMANCE_NLSTEXT), L"HKEY_PERFORMANCE_NLSTEXT");
  ScopedRegKey opened;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE", 0, KEY_READ, opened.Receive()),
            ERROR_SUCCESS);
  // A handle the program opened itself has no root name, even though it was opened from a root.
  EXPECT_EQ(GetRootKeyName(opened.Get()), L"");
}

// Only the five predefined roots are taken: Wine also accepts a handle the
// program has open, which a file could name by its number.
TEST_F(RegValuesTest, OtherRootsAndWholeRootTreesAreRefused) {
  Fill(L"k", {L"MRU1"});
  ScopedRegKey opened;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, Key().c_str(), 0, KEY_ALL_ACCESS, opened.Receive()),
            ERROR_SUCCESS);
  // Going through LONG cuts the handle to 32 bits and extends its sign, the way the predefined
  // roots are made: 0x80000002 becomes 0xFFFFFFFF80000002 in a 64-bit program.
  HKEY handle_as_root = reinterpret_cast<HKEY>(
      static_cast<intptr_t>(static_cast<LONG>(reinterpret_cast<intptr_t>(opened.Get()))));
  for (HKEY root : {handle_as_root, HKEY_PERFORMANCE_DATA, HKEY_DYN_DATA, HKEY(nullptr)}) {
    int count = 0;
    EXPECT_FALSE(RegValueExists(root, L"k", L"MRU1"));
    EXPECT_FALSE(DeleteRegValue(root, L"k", L"MRU1"));
    EXPECT_FALSE(CountMatchingRegValues(root, L"k", L"*", &count));
    EXPECT_FALSE(DeleteMatchingRegValues(root, L"k", L"*", &count));
    EXPECT_FALSE(CountMatchingRegValuesRecursive(root, L"k", L"*", &count, &reporter_));
    EXPECT_FALSE(DeleteMatchingRegValuesRecursive(root, L"k", L"*", &reporter_, nullptr));
    // The refused calls must leave the caller's count alone.
    EXPECT_EQ(count, 0);
  }
  EXPECT_TRUE(ValueExists(HKEY_LOCAL_MACHINE, Key(L"k"), L"MRU1"));
  int count = 0;
  // An allowed root with an empty key path would mean the whole root, so the tree functions refuse
  // it.
  EXPECT_FALSE(CountMatchingRegValuesRecursive(HKEY_CURRENT_USER, L"", L"*", &count, &reporter_));
  EXPECT_FALSE(DeleteMatchingRegValuesRecursive(HKEY_CURRENT_USER, L"", L"*", &reporter_, nullptr));
  EXPECT_EQ(count, 0);
}

TEST_F(RegValuesTest, MatchingValuesOfOneKeyAreCountedAndDeleted) {
  Fill(L"k", {L"a1", L"a2", L"a3", L"a4", L"a5", L""});
  int count = 0;
  EXPECT_TRUE(CountMatchingRegValues(HKEY_LOCAL_MACHINE, Key(L"k"), L"*", &count));
  // Six values are set but "*" finds five, because it does not match the empty name of the default
  // value.
  EXPECT_EQ(count, 5);
  // The functions add to the count they are given, so it is cleared between calls.
  count = 0;
  EXPECT_TRUE(DeleteMatchingRegValues(HKEY_LOCAL_MACHINE, Key(L"k"), L"*", &count));
  EXPECT_EQ(count, 5);
  EXPECT_EQ(ValueCount(HKEY_LOCAL_MACHINE, Key(L"k")), 1);
  EXPECT_TRUE(ValueExists(HKEY_LOCAL_MACHINE, Key(L"k"), L""));
  EXPECT_FALSE(CountMatchingRegValues(HKEY_LOCAL_MACHINE, Key(L"missing"), L"*", &count));
}

TEST_F(RegValuesTest, LongValueNamesAreMatched) {
  // 2003 characters, so a short fixed buffer for names would miss this value.
  std::wstring name = L"MRU" + std::wstring(2000, L'x');
  Fill(L"k", {name.c_str()});
  int count = 0;
  EXPECT_TRUE(CountMatchingRegValues(HKEY_LOCAL_MACHINE, Key(L"k"), L"MRU*", &count));
  EXPECT_TRUE(DeleteMatchingRegValues(HKEY_LOCAL_MACHINE, Key(L"k"), L"MRU*", &count));
  // One from the counting and one from the deletion, added up in the same variable.
  EXPECT_EQ(count, 2);
  EXPECT_EQ(ValueCount(HKEY_LOCAL_MACHINE, Key(L"k")), 0);
}

TEST_F(RegValuesTest, TheTreeDeletionRemovesEmptiedKeysOnly) {
  Fill(L"top", {L"MRU1"});
  Fill(L"top\\leaf1", {L"MRU2", L"MRU3"});
  Fill(L"top\\leaf2\\deep", {L"MRU4"});
  Fill(L"top\\keep\\inner", {L"MRU5", L"Other"});
  int count = 0;
  EXPECT_TRUE(CountMatchingRegValuesRecursive(HKEY_LOCAL_MACHINE, Key(L"top"), L"MRU*", &count,
                                              &reporter_));
  EXPECT_EQ(count, 5);
  CStatsAccumulator sink;
  EXPECT_TRUE(DeleteMatchingRegValuesRecursive(HKEY_LOCAL_MACHINE, Key(L"top"), L"MRU*", &reporter_,
                                               &sink));
  EXPECT_EQ(sink.erased.count, 5);
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, Key(L"top\\leaf1")));
  // Once "deep" is emptied and removed, "leaf2" has neither values nor subkeys left and goes as
  // well.
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, Key(L"top\\leaf2")));
  EXPECT_TRUE(ValueExists(HKEY_LOCAL_MACHINE, Key(L"top\\keep\\inner"), L"Other"));
  // "top" has lost its value but stays, because "keep\inner" below it still holds "Other".
  EXPECT_EQ(ValueCount(HKEY_LOCAL_MACHINE, Key(L"top")), 0);

  Fill(L"gone\\a", {L"MRU1"});
  EXPECT_TRUE(DeleteMatchingRegValuesRecursive(HKEY_LOCAL_MACHINE, Key(L"gone"), L"MRU*",
                                               &reporter_, &sink));
  // With nothing left below it, the key the walk started from is removed too.
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, Key(L"gone")));
}

// A leaf whose values all match goes whole; one keeping a value the pattern
// leaves out, or one that cannot be named, stays with that value.
TEST_F(RegValuesTest, TheTreeDeletionKeepsLeavesWithValuesLeft) {
  // left is what ValueCount must give for the leaf afterwards, with -1 for a leaf that is gone.
  struct Case {
    const wchar_t* pattern;
    std::wstring raw_name;  // set as well, when not empty
    bool result;
    int erased;
    int left;
  };
  // In the last case MRU1 and MRU2 are erased, while the default value and the name with the NUL
  // stay. That makes 2 left, and a false result, since a matching value could not be deleted.
  const Case cases[] = {
      {L"*", L"", true, 2, 1},  // the default value is no match for "*"
      {L"", L"", true, 3, -1},  // the empty pattern takes it too
      {L"*", std::wstring(L"M\0x", 3), false, 2, 2},
  };
  for (const Case& c : cases) {
    Fill(L"t\\leaf", {L"MRU1", L"MRU2", L""});
    if (!c.raw_name.empty()) {
      ASSERT_TRUE(SetRawNameValue(HKEY_LOCAL_MACHINE, Key(L"t\\leaf"), c.raw_name));
    }
    CStatsAccumulator sink;
    EXPECT_EQ(DeleteMatchingRegValuesRecursive(HKEY_LOCAL_MACHINE, Key(L"t"), c.pattern, &reporter_,
                                               &sink),
              c.result);
    EXPECT_EQ(sink.erased.count, c.erased);
    EXPECT_EQ(ValueCount(HKEY_LOCAL_MACHINE, Key(L"t\\leaf")), c.left);
    // The parent has no values of its own, so it stands or falls with its leaf.
    EXPECT_EQ(KeyExists(HKEY_LOCAL_MACHINE, Key(L"t")), c.left > 0);
    // Clears what the case left behind, so that the next one starts without the raw name.
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, Key(L"t").c_str());
  }
}

TEST_F(RegValuesTest, ACancelledTreeWalkFails) {
  Fill(L"top\\a", {L"MRU1"});
  // Set before the walks start, so both must give up without deleting anything.
  SetEvent(cancel_.Get());
  int count = 0;
  EXPECT_FALSE(
      CountMatchingRegValuesRecursive(HKEY_LOCAL_MACHINE, Key(L"top"), L"*", &count, &reporter_));
  EXPECT_FALSE(
      DeleteMatchingRegValuesRecursive(HKEY_LOCAL_MACHINE, Key(L"top"), L"*", &reporter_, nullptr));
  EXPECT_TRUE(ValueExists(HKEY_LOCAL_MACHINE, Key(L"top\\a"), L"MRU1"));
}

// A link inside the tree, or the tree's own key being one, leads elsewhere:
// the walks neither enter nor delete it.
TEST_F(RegValuesTest, TreeWalksLeaveLinkKeysAlone) {
  Fill(L"target", {L"MRU1"});
  Fill(L"tree", {L"MRU2"});
  ASSERT_TRUE(MakeLinkKey(HKEY_LOCAL_MACHINE, Key(L"tree\\link"), Native(L"target")));
  ASSERT_TRUE(MakeLinkKey(HKEY_LOCAL_MACHINE, Key(L"treelink"), Native(L"target")));
  // Proves that the link works: the target's value is visible through it, so a walk that entered
  // it would have found MRU1.
  ASSERT_TRUE(ValueExists(HKEY_LOCAL_MACHINE, Key(L"tree\\link"), L"MRU1"));

  int count = 0;
  EXPECT_TRUE(
      CountMatchingRegValuesRecursive(HKEY_LOCAL_MACHINE, Key(L"tree"), L"*", &count, &reporter_));
  // MRU2 alone; the value seen through the link is not counted.
  EXPECT_EQ(count, 1);
  // A link left in place does not make the deletion fail, but starting at a link does, as the next
  // call shows.
  EXPECT_TRUE(DeleteMatchingRegValuesRecursive(HKEY_LOCAL_MACHINE, Key(L"tree"), L"*", &reporter_,
                                               nullptr));
  EXPECT_FALSE(DeleteMatchingRegValuesRecursive(HKEY_LOCAL_MACHINE, Key(L"treelink"), L"*",
                                                &reporter_, nullptr));
  EXPECT_TRUE(ValueExists(HKEY_LOCAL_MACHINE, Key(L"target"), L"MRU1"));
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, Key(L"tree\\link")));
  EXPECT_TRUE(DeleteLinkKey(HKEY_LOCAL_MACHINE, Key(L"tree\\link")));
  EXPECT_TRUE(DeleteLinkKey(HKEY_LOCAL_MACHINE, Key(L"treelink")));
}

// A name with a NUL inside lists whole but cannot be named to the deletion:
// it is stepped over, the rule fails, and the value its first part names stays.
TEST_F(RegValuesTest, AValueThatCannotBeDeletedIsSteppedOver) {
  Fill(L"k", {L"abc", L"abcX"});
  ASSERT_TRUE(SetRawNameValue(HKEY_LOCAL_MACHINE, Key(L"k"), std::wstring(L"abc\0def", 7)));
  int count = 0;
  EXPECT_TRUE(CountMatchingRegValues(HKEY_LOCAL_MACHINE, Key(L"k"), L"abc*", &count));
  // The two are "abcX" and the name with the NUL. "abc" itself is no match, as the "*" needs at
  // least one character.
  EXPECT_EQ(count, 2);
  count = 0;
  EXPECT_FALSE(DeleteMatchingRegValues(HKEY_LOCAL_MACHINE, Key(L"k"), L"abc*", &count));
  EXPECT_EQ(count, 1);
  // If the raw name were cut at its NUL, the deletion would take this value instead.
  EXPECT_TRUE(ValueExists(HKEY_LOCAL_MACHINE, Key(L"k"), L"abc"));
  EXPECT_FALSE(ValueExists(HKEY_LOCAL_MACHINE, Key(L"k"), L"abcX"));
  // "abc" and the name with the NUL remain.
  EXPECT_EQ(ValueCount(HKEY_LOCAL_MACHINE, Key(L"k")), 2);
}

}  // namespace
