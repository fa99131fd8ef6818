// A URL cache item whose local file is still there after the erase fails its
// domain, with or without the overwrite, even once its entry is gone.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "cleaners/browsers/url_cache.h"
#include "framework/scoped_handle.h"
#include "tests/browsers/url_cache_entries.h"
#include "tests/support/unix_link.h"

namespace {

// Two ways to make DeleteFileW fail: an open handle that does not share deletion, and the
// read-only attribute.
enum class Hold { kOpenWithoutDeleteSharing, kReadOnly };

struct KeptFileCase {
  Hold hold;
  bool overwrite;
};

class UrlCacheKeptFileTest : public testing::TestWithParam<KeptFileCase> {};

TEST_P(UrlCacheKeptFileTest, AFileThatStaysFailsItsDomain) {
  const KeptFileCase param = GetParam();
  UrlCacheEntries entries;
  const std::wstring host = entries.Host(L"kept");
  const std::wstring url = L"http://" + host + L"/page.htm";
  const std::string bytes = "cached page";
  const std::wstring file = entries.AddFile(url, bytes);
  ASSERT_FALSE(file.empty());
  ScopedHandle held;
  if (param.hold == Hold::kOpenWithoutDeleteSharing) {
    // Writing is shared, so the handle leaves an overwrite possible and stands only in the way of
    // the deletion.
    held = ScopedHandle(CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held.IsValid());
  } else {
    ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
  }
  CDomainMap map;
  // The item is put in by hand instead of by a scan, so the erase sees nothing else from the
  // user's cache.
  map.AddItem(host, 1, url, file, static_cast<DWORD>(bytes.size()), 1, FILETIME{});
  map.at(host).state = kDomainToErase;

  // A file that stays does not change the result of the whole run; only the domain's state tells
  // of it.
  EXPECT_EQ(UpdateIECacheFiles(map, param.overwrite, nullptr, nullptr), kCacheEraseDone);
  // The handle is closed and the read-only attribute cleared so that the final DeleteFileW can
  // succeed.
  held.Reset();
  SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_TRUE(NameExists(file));
  EXPECT_EQ(map.at(host).state, kDomainFailed);
  // The entry may already be gone, and then deleting it in the destructor of entries would not
  // take the file along.
  DeleteFileW(file.c_str());
}

// Both holds run with and without the overwrite, since the outcome must be the same in all four
// cases.
INSTANTIATE_TEST_SUITE_P(Holds, UrlCacheKeptFileTest,
                         testing::Values(KeptFileCase{Hold::kOpenWithoutDeleteSharing, false},
                                         KeptFileCase{Hold::kOpenWithoutDeleteSharing, true},
                                         KeptFileCase{Hold::kReadOnly, false},
                                         KeptFileCase{Hold::kReadOnly, true}));

}  // namespace
