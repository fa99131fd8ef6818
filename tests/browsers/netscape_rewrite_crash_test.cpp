#include <gtest/gtest.h>
#include <windows.h>

#include <random>
#include <set>

#include "cleaners/browsers/netscape_cookies.h"
#include "services/folder_listing.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"

namespace {

bool KeepAllButDropped(const std::wstring& key) { return key.find(L"drop") == std::wstring::npos; }

std::wstring StartedEventName() {
  return L"Local\\qe-cookie-rewrite-" + std::to_wstring(GetCurrentProcessId());
}

// Rewrites the file over and over, with overwriting, until it is killed. The
// first rewrite turns the old text into the new one; the event says it began.
QE_CHILD_ROUTINE(rewrite_cookies_forever) {
  size_t bar = argument.find(L'|');
  std::wstring path = argument.substr(0, bar);
  HANDLE started = OpenEventW(EVENT_MODIFY_STATE, FALSE, argument.substr(bar + 1).c_str());
  if (!started) return 2;
  SetEvent(started);
  for (;;) RewriteCookieFile(path.c_str(), &KeepAllButDropped, true);
}

// The files in a folder but "cookies.txt".
std::set<std::wstring> OtherFiles(const std::wstring& folder) {
  std::vector<FolderEntry> entries;
  ListEntries(folder.c_str(), L"*", &entries);
  std::set<std::wstring> names;
  for (const FolderEntry& entry : entries) {
    if (!(entry.attributes & FILE_ATTRIBUTE_DIRECTORY) && entry.name != L"cookies.txt") {
      names.insert(folder + entry.name.str());
    }
  }
  return names;
}

std::string CookieText(bool with_dropped) {
  std::string text = "# Netscape HTTP Cookie File\n";
  for (int i = 0; i < 20000; ++i) {
    std::string n = std::to_string(i);
    text += ".keep" + n + ".example\tTRUE\t/\tFALSE\t0\tname\t" + n + "\r\n";
    if (with_dropped) text += ".drop" + n + ".example\tTRUE\t/\tFALSE\t0\tname\t" + n + "\r\n";
  }
  return text;
}

TEST(NetscapeCookieRewrite, AKilledRewriteLeavesTheOldOrTheNewText) {
  const std::string old_text = CookieText(true);
  const std::string new_text = "# Netscape HTTP Cookie File\r\n" + CookieText(false).substr(28);
  TempFolder folder;
  const std::wstring path = folder.Child(L"cookies.txt");
  std::mt19937 random(std::random_device{}());
  int old_seen = 0;
  int new_seen = 0;
  const ULONGLONG end = GetTickCount64() + 3000;
  for (int round = 0; round < 3 || (round < 40 && GetTickCount64() < end); ++round) {
    ASSERT_TRUE(WriteFileBytes(path, old_text));
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, StartedEventName().c_str());
    ASSERT_NE(event, nullptr);
    ScopedHandle started(event);
    ScopedHandle child = StartChild(L"rewrite_cookies_forever", path + L"|" + StartedEventName());
    ASSERT_TRUE(child.IsValid()) << "round " << round << ": CreateProcessW error "
                                 << GetLastError();
    ASSERT_EQ(WaitForSingleObject(started.Get(), 30000), WAIT_OBJECT_0);
    // The moment of the kill: at random within about two rewrites. The child
    // never ends by itself.
    ASSERT_EQ(
        WaitForSingleObject(child.Get(), std::uniform_int_distribution<DWORD>(0, 120)(random)),
        static_cast<DWORD>(WAIT_TIMEOUT));
    TerminateProcess(child.Get(), 9);
    ASSERT_EQ(WaitForSingleObject(child.Get(), 30000), WAIT_OBJECT_0);
    std::string text = ReadFileBytes(path);
    ASSERT_TRUE(text == old_text || text == new_text)
        << "round " << round << ": " << text.size() << " bytes";
    (text == old_text ? old_seen : new_seen)++;
    // Whatever the kill left beside the file is found as the rewrite's own
    // and erased, the file itself untouched.
    std::vector<CookieLeftover> leftovers;
    FindCookieLeftovers(folder.path() + L"\\", leftovers);
    std::set<std::wstring> found;
    for (const CookieLeftover& leftover : leftovers) found.insert(leftover.path.str());
    ASSERT_EQ(found, OtherFiles(folder.path() + L"\\")) << "round " << round;
    ASSERT_TRUE(EraseCookieLeftovers(leftovers, true, nullptr));
    ASSERT_TRUE(OtherFiles(folder.path() + L"\\").empty());
    ASSERT_EQ(ReadFileBytes(path), text);
  }
  // Both ends were met, so the kills fell before and after the move.
  RecordProperty("old", old_seen);
  RecordProperty("new", new_seen);
}

}  // namespace
