// The URL cache erase never overwrites a cache file's other names, and never
// writes or deletes through a cache file that is a link.

#include <gtest/gtest.h>
#include <windows.h>
#include <wininet.h>

#include "cleaners/browsers/url_cache.h"
#include "tests/browsers/url_cache_entries.h"
#include "tests/support/outside_tree.h"
#include "tests/support/temp_folder.h"
#include "tests/support/unix_link.h"

namespace {

class UrlCacheLinksTest : public testing::Test {
 protected:
  // A domain of one committed entry with a local file, marked to be erased.
  CDomainMap OneEntry(const std::wstring& url, const std::wstring& file, size_t size) {
    CDomainMap map;
    map.AddItem(entries_.Host(L"links"), 1, url, file, static_cast<DWORD>(size), 1, FILETIME{});
    map.at(entries_.Host(L"links")).state = kDomainToErase;
    return map;
  }

  UrlCacheEntries entries_;
};

// Through the cache cleaner's erase and the cookie cleaner's, which share the
// engine.
TEST_F(UrlCacheLinksTest, AHardLinkedCacheFileKeepsItsOtherNamesBytes) {
  using Update = int (*)(CDomainMap&, bool, CProgressReporter*, CStatsSinkBase*);
  const std::string bytes = "cached page, also saved by the user";
  int made = 0;
  for (Update update : {&UpdateIECacheFiles, &UpdateIECookies}) {
    for (bool overwrite : {true, false}) {
      std::wstring url =
          L"http://" + entries_.Host(L"links") + L"/" + std::to_wstring(++made) + L".htm";
      std::wstring file = entries_.AddFile(url, bytes);
      ASSERT_FALSE(file.empty());
      TempFolder saved;
      std::wstring other = saved.Child(L"saved.htm");
      ASSERT_TRUE(CreateHardLinkW(other.c_str(), file.c_str(), nullptr));
      CDomainMap map = OneEntry(url, file, bytes.size());

      EXPECT_EQ(update(map, overwrite, nullptr, nullptr), kCacheEraseDone);
      EXPECT_EQ(ReadFileBytes(other), bytes) << made;
      EXPECT_EQ(map.at(entries_.Host(L"links")).state, kDomainErased);
      EXPECT_FALSE(UrlCacheEntries::Exists(url));
      EXPECT_FALSE(NameExists(file));
    }
  }
}

TEST_F(UrlCacheLinksTest, ACacheFileThatIsALinkIsNeverWrittenOrDeletedThrough) {
  OutsideTree outside;
  for (bool overwrite : {true, false}) {
    std::wstring url = L"http://" + entries_.Host(L"links") + (overwrite ? L"/o" : L"/p");
    std::wstring file = entries_.AddFile(url, "cached");
    ASSERT_FALSE(file.empty());
    ASSERT_TRUE(DeleteFileW(file.c_str()));
    UnixLink link(file, outside.file());
    ASSERT_TRUE(link.made());
    CDomainMap map = OneEntry(url, file, 6);

    EXPECT_EQ(UpdateIECacheFiles(map, overwrite, nullptr, nullptr), kCacheEraseDone);
    EXPECT_TRUE(outside.Intact()) << overwrite;
    const bool erased = map.at(entries_.Host(L"links")).state == kDomainErased;
    EXPECT_EQ(erased, !NameExists(file));
    EXPECT_EQ(erased, !UrlCacheEntries::Exists(url));
  }
}

}  // namespace
