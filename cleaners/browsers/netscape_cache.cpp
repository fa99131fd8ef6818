#include "cleaners/browsers/netscape_cache.h"

#include <windows.h>

#include <vector>

#include "cleaners/browsers/netscape_profiles.h"
#include "engine/stats_sink.h"
#include "services/file_sets.h"
#include "services/folder_listing.h"

namespace {

constexpr int kRandomBytes = 1;
constexpr const wchar_t* kCacheFolders[] = {L"Cache\\", L"Cache.Trash\\"};

// The folder itself: with a final backslash a link would be followed.
bool IsRealFolder(const CString& folder) {
  DWORD attributes = GetFileAttributesW(folder.Left(folder.GetLength() - 1));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
         !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Adds the files directly in the folder and their bytes.
void CountCacheFiles(const CString& folder, uint64_t& bytes, int32_t& files) {
  std::vector<FolderEntry> entries;
  ListEntries(folder, L"*", &entries);
  for (const FolderEntry& entry : entries) {
    if (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    bytes += entry.size;
    ++files;
  }
}

}  // namespace

bool GetNetscapeCacheSize(uint64_t& bytes, int32_t& files, CProgressReporter* reporter) {
  bytes = 0;
  files = 0;
  ProfileWalk walk{.firefox = false, .firstReport = true};
  WalkEnd end = WalkProfiles(walk, reporter, [&](const CString& profile, ProfileProgress&) {
    for (const wchar_t* cache : kCacheFolders) {
      CString folder = profile + cache;
      if (IsRealFolder(folder)) CountCacheFiles(folder, bytes, files);
    }
    return true;
  });
  return end == WalkEnd::kDone;
}

bool ClearNetscapeCache(bool overwrite, bool* restart, CProgressReporter* reporter,
                        CStatsSinkBase* sink) {
  bool all_gone = true;
  ProfileWalk walk{.firefox = false, .stepEach = false};
  WalkEnd end =
      WalkProfiles(walk, reporter, [&](const CString& profile, ProfileProgress& progress) {
        for (const wchar_t* cache : kCacheFolders) {
          if (!progress.Step()) return false;
          CString folder = profile + cache;
          if (!IsRealFolder(folder)) continue;
          if (EraseFiles(folder, restart, {}, {}, L"*", false, overwrite, kRandomBytes, nullptr,
                         reporter, sink)) {
            continue;
          }
          // What is still there failed, those waiting for a restart too.
          all_gone = false;
          EraseTally left;
          CountCacheFiles(folder, left.bytes, left.count);
          if (sink && left.count != 0) sink->AddFailed(left);
        }
        return true;
      });
  return end == WalkEnd::kDone && all_gone;
}
