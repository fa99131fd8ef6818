#include "services/file_set_gather.h"

#include <windows.h>

#include <shlwapi.h>

#include <algorithm>
#include <string>
#include <unordered_set>

#include "services/folder_listing.h"
#include "services/path_list.h"

namespace {

// Appends the files of one listing; the outcome of the listing, kFailed also
// when a path would be too long.
Listing GatherListing(const CString& folder, const CString& mask, std::vector<CString>* files) {
  std::vector<FolderEntry> entries;
  Listing listing = ListEntries(folder, mask, &entries);
  for (const FolderEntry& entry : entries) {
    if (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    std::optional<CString> path = JoinPath(folder, entry.name);
    if (path) {
      files->push_back(*path);
    } else {
      listing = Listing::kFailed;
    }
  }
  return listing;
}

void RemoveExclusions(const CString& folder, const std::vector<CString>& exclusions,
                      std::vector<CString>* files) {
  for (const CString& name : exclusions) {
    std::optional<CString> spared = JoinPath(folder, name);
    if (!spared) continue;
    auto found = std::find(files->begin(), files->end(), *spared);
    if (found != files->end()) files->erase(found);
  }
}

std::wstring CaseKey(const CString& path) {
  std::wstring key = path.str();
  if (!key.empty()) {
    LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, key.data(), static_cast<int>(key.size()),
                  key.data(), static_cast<int>(key.size()), nullptr, nullptr, 0);
  }
  return key;
}

}  // namespace

bool FolderExists(const CString& path) { return PathIsDirectoryW(path) != FALSE; }

bool GatherFileSet(const std::vector<CString>& folders, const std::vector<CString>& parts,
                   const FileSetRule& rule, GatherMode mode, std::vector<CString>* files) {
  bool complete = true;
  for (const CString& folder : folders) {
    if (!FolderExists(folder)) continue;
    for (const CString& part : parts) {
      const std::vector<CString> own = {part};
      for (const CString& mask : rule.use_masks ? rule.masks : own) {
        Listing listing = GatherListing(folder, mask, files);
        if (listing != Listing::kFound && mode == GatherMode::kStopAtGap) return false;
        if (listing == Listing::kFailed) complete = false;
        RemoveExclusions(folder, rule.exclusions, files);
      }
    }
  }
  return complete;
}

void RemoveDuplicatePaths(std::vector<CString>* paths) {
  std::unordered_set<std::wstring> seen;
  std::erase_if(*paths,
                [&seen](const CString& path) { return !seen.insert(CaseKey(path)).second; });
}

bool WalkFileSetTrees(
    const CString& folder_list, const CString& mask_list,
    const std::function<bool(const CString& folder, const CString& part)>& walk_tree,
    const std::function<bool()>& cancelled) {
  bool result = true;
  for (const CString& folder : SplitBarList(folder_list)) {
    if (!FolderExists(folder)) continue;
    for (const CString& part : SplitBarList(mask_list)) {
      if (walk_tree(folder, part)) continue;
      result = false;
      if (cancelled()) return false;
    }
  }
  return result;
}
