#include "cleaners/browsers/netscape_cache.h"

#include <windows.h>

#include <string>
#include <vector>

#include "cleaners/browsers/netscape_profiles.h"
#include "engine/progress_reporter.h"
#include "engine/stats_sink.h"
#include "services/file_erase.h"
#include "services/file_link.h"
#include "services/file_set_gather.h"
#include "services/final_path.h"
#include "services/folder_listing.h"
#include "services/log.h"
#include "services/path_list.h"
#include "services/tree_erase_hook.h"
#include "services/walk_place.h"

namespace {

constexpr int kRandomBytes = 1;
constexpr const wchar_t* kCacheFolders[] = {L"Cache\\", L"Cache.Trash\\"};

// The files directly in the folder with their listed sizes and, given the
// folder's place (see WalkStartPlace), theirs; false when the folder cannot be
// listed or a path would be too long.
bool ListCacheFiles(const CString& folder, std::vector<ListedFile>* files,
                    const std::wstring& place = {}) {
  std::vector<FolderEntry> entries;
  bool complete = ListEntries(folder, L"*", &entries) != Listing::kFailed;
  for (const FolderEntry& entry : entries) {
    if (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    std::optional<CString> path = JoinPath(folder, entry.name);
    if (path) {
      std::wstring file_place = place.empty() ? std::wstring() : PlaceBelow(place, entry.name);
      files->push_back({*path, entry.size, entry.attributes, entry.reparse_tag, file_place});
    } else {
      complete = false;
    }
  }
  return complete;
}

// Adds the files directly in the folder and their bytes.
void CountCacheFiles(const CString& folder, uint64_t& bytes, int32_t& count) {
  std::vector<ListedFile> files;
  ListCacheFiles(folder, &files);
  for (const ListedFile& file : files) {
    bytes += file.size;
    ++count;
  }
}

// The cache folder's place, taken once as its erase begins: where it leads,
// the user's own moved cache; below a profile at a drive root, where its own
// name stands in the profile. Nothing when it is not there.
std::optional<std::wstring> CachePlace(const CString& profile, const CString& folder,
                                       bool at_drive_root) {
  if (!at_drive_root) return FinalFolderPath(folder);
  std::optional<std::wstring> profile_place = FinalFolderPath(profile);
  if (!profile_place) return std::nullopt;
  CString name = folder.Mid(profile.GetLength(), folder.GetLength() - profile.GetLength() - 1);
  std::wstring place = PlaceBelow(*profile_place, name);
  if (!IsAtPlace(folder, place)) return std::nullopt;
  return place;
}

// A file that went since the listing is gone, as asked. Each file is erased
// only at its place below the folder's: a folder swapped for a link since
// leads nowhere, and one no longer there counts as one item that failed.
// True when every file went or waits for the next restart.
bool EraseCacheFolder(const CString& profile, const CString& folder, bool at_drive_root,
                      bool overwrite, bool* restart, CProgressReporter* reporter,
                      CStatsSinkBase* sink) {
  std::optional<std::wstring> place = CachePlace(profile, folder, at_drive_root);
  if (!place) {
    std::wstring line = L"Left " + folder.str() + L" alone: it is no longer the folder scanned\n";
    Log(L"%s", line.c_str());
    if (sink) sink->AddFailed({1, 0});
    return false;
  }
  std::vector<ListedFile> files;
  bool complete = ListCacheFiles(folder, &files, *place);
  RunTreeEraseHook(TreeErasePoint::kListed, folder);
  if (reporter && reporter->IsCancelled()) return false;
  CStatsAccumulator tally(sink);
  EraseListedFilesGoneOrErased(files, restart, overwrite, kRandomBytes, nullptr, reporter, &tally);
  // What is still there and not waiting for the restart failed.
  if (sink && tally.stayed.count != 0) sink->AddFailed(tally.stayed);
  return complete && tally.stayed.count == 0;
}

// A cache folder that is a link is followed: the user moved the cache. Below
// a profile at a drive root, where anyone may plant one, it is left alone.
bool IsCacheFolderUsed(const CString& folder, bool at_drive_root) {
  if (!FolderExists(folder)) return false;
  if (!at_drive_root) return true;
  CString name = folder.Left(folder.GetLength() - 1);
  if (ClassifyFolder(name) == FolderKind::kRealFolder) return true;
  std::wstring line =
      L"Left " + name.str() + L" alone: no link below a profile at a drive root is followed\n";
  Log(L"%s", line.c_str());
  return false;
}

}  // namespace

bool GetNetscapeCacheSize(uint64_t& bytes, int32_t& files, CProgressReporter* reporter) {
  bytes = 0;
  files = 0;
  ProfileWalk walk{.firefox = false, .firstReport = true};
  WalkEnd end = WalkProfiles(walk, reporter, [&](const CString& profile, ProfileProgress&) {
    const bool at_drive_root = IsAtOrBelowDriveRoot(profile);
    for (const wchar_t* cache : kCacheFolders) {
      CString folder = profile + cache;
      if (IsCacheFolderUsed(folder, at_drive_root)) CountCacheFiles(folder, bytes, files);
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
        const bool at_drive_root = IsAtOrBelowDriveRoot(profile);
        for (const wchar_t* cache : kCacheFolders) {
          if (!progress.Step()) return false;
          CString folder = profile + cache;
          if (!IsCacheFolderUsed(folder, at_drive_root)) continue;
          if (!EraseCacheFolder(profile, folder, at_drive_root, overwrite, restart, reporter,
                                sink)) {
            all_gone = false;
          }
        }
        return true;
      });
  return end == WalkEnd::kDone && all_gone;
}
