/*
 * Builds the list of files that folders, masks and exclusions select, and holds the helpers that
 * walk whole trees. The GatherFileSet overloads share the template Gather, with PathOf and Append
 * hiding whether plain paths or ListedFile records are collected. A tree walk calls ListForWalk
 * once for a folder, then uses that listing both to gather files and to find subfolders. Masks
 * that overlap can add a path twice; RemoveDuplicatePaths is a separate step for the caller.
 */
#include "services/file_set_gather.h"

#include <windows.h>

#include <shlwapi.h>

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>

#include "framework/scoped_handle.h"
#include "services/final_path.h"
#include "services/folder_listing.h"
#include "services/path_list.h"

namespace {

const CString& PathOf(const CString& file) { return file; }
const CString& PathOf(const ListedFile& file) { return file.path; }

void Append(const CString& path, const FolderEntry&, const std::wstring&,
            std::vector<CString>* files) {
  files->push_back(path);
}
void Append(const CString& path, const FolderEntry& entry, const std::wstring& folder_place,
            std::vector<ListedFile>* files) {
  // With no known place for the folder the file's place stays empty too, instead of being built
  // from the name alone.
  std::wstring place = folder_place.empty() ? std::wstring() : PlaceBelow(folder_place, entry.name);
  files->push_back({path, entry.size, entry.attributes, entry.reparse_tag, std::move(place)});
}

// ListForWalk lists with *.*, so its entries can stand in only for the same folder and a mask that
// takes every name. After a failed listing the folder is listed anew.
bool WalkServes(const WalkListing* walk, const CString& folder, const CString& mask) {
  return walk && walk->outcome != Listing::kFailed && walk->folder == folder &&
         MatchesEveryName(mask);
}

// Appends the files of one listing (the walk's, where it serves); the outcome
// of the listing, kFailed also when a path would be too long.
template <typename File>
Listing GatherListing(const CString& folder, const CString& mask, const WalkListing* walk,
                      std::vector<File>* files) {
  std::vector<FolderEntry> own;
  const bool served = WalkServes(walk, folder, mask);
  Listing listing = served ? walk->outcome : ListEntries(folder, mask, &own);
  const std::wstring no_place;
  // The place is taken from the walk even where its entries do not serve, so files found by a
  // narrower mask still carry theirs.
  const std::wstring& place = walk && walk->folder == folder ? walk->place : no_place;
  for (const FolderEntry& entry : served ? walk->entries : own) {
    if (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    std::optional<CString> path = JoinPath(folder, entry.name);
    if (path) {
      Append(*path, entry, place, files);
    } else {
      // The loop goes on, so the remaining files are still gathered and only the outcome tells of
      // the gap.
      listing = Listing::kFailed;
    }
  }
  return listing;
}

// Removes the first match for each exclusion. Gather calls this after each listing, so a path that
// a later mask adds again is taken out again.
template <typename File>
void RemoveExclusions(const CString& folder, const std::vector<CString>& exclusions,
                      std::vector<File>* files) {
  for (const CString& name : exclusions) {
    std::optional<CString> spared = JoinPath(folder, name);
    if (!spared) continue;
    auto found = std::find_if(files->begin(), files->end(),
                              [&spared](const File& file) { return PathOf(file) == *spared; });
    if (found != files->end()) files->erase(found);
  }
}

template <typename File>
bool Gather(const std::vector<CString>& folders, const std::vector<CString>& parts,
            const FileSetRule& rule, GatherMode mode, const WalkListing* walk,
            std::vector<File>* files) {
  bool complete = true;
  for (const CString& folder : folders) {
    // A missing folder is passed over in both modes and does not make the result incomplete.
    if (!FolderExists(folder)) continue;
    for (const CString& part : parts) {
      const std::vector<CString> own = {part};
      // With use_masks the rule's masks are used in place of the part; otherwise the part is the
      // one mask.
      for (const CString& mask : rule.use_masks ? rule.masks : own) {
        Listing listing = GatherListing(folder, mask, walk, files);
        if (listing != Listing::kFound && mode == GatherMode::kStopAtGap) return false;
        if (listing == Listing::kFailed) complete = false;
        RemoveExclusions(folder, rule.exclusions, files);
      }
    }
  }
  return complete;
}

// Uppercases in place, which LCMapStringEx allows for this mapping. The invariant locale keeps
// keys independent of the user's settings, and an empty path is skipped because the call rejects a
// length of 0.
std::wstring CaseKey(const CString& path) {
  std::wstring key = path.str();
  if (!key.empty()) {
    LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, key.data(), static_cast<int>(key.size()),
                  key.data(), static_cast<int>(key.size()), nullptr, nullptr, 0);
  }
  return key;
}

struct FileIdentity {
  DWORD volume;
  uint64_t index;
  // Both fields must agree, as a file index is unique only within its volume.
  bool operator==(const FileIdentity&) const = default;
};

// The volume serial number and file index of the file the name stands for.
std::optional<FileIdentity> IdentityOf(const CString& path) {
  // Opens a link as itself, so a link and its target have different identities. A folder gets
  // none: opening one would need FILE_FLAG_BACKUP_SEMANTICS.
  ScopedHandle file(CreateFileW(path, FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  BY_HANDLE_FILE_INFORMATION info;
  if (!file.IsValid() || !GetFileInformationByHandle(file.Get(), &info)) return std::nullopt;
  return FileIdentity{info.dwVolumeSerialNumber,
                      (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

CString NameOf(const CString& path) {
  const std::wstring& text = path.str();
  size_t slash = text.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : CString(text.substr(slash + 1));
}

// Keeps the first of the files that are one; only paths that are equal but
// for case are looked at more closely.
template <typename File>
void RemoveDuplicates(std::vector<File>* files) {
  // Maps a case key to positions in `unique`. It is a multimap because different files can share a
  // key, as in a folder that tells case apart.
  std::unordered_multimap<std::wstring, size_t> kept;
  std::vector<File> unique;
  unique.reserve(files->size());
  for (File& file : *files) {
    std::wstring key = CaseKey(PathOf(file));
    auto [first, last] = kept.equal_range(key);
    bool seen = std::any_of(first, last, [&](const auto& entry) {
      return NameOneFile(PathOf(unique[entry.second]), PathOf(file));
    });
    if (seen) continue;
    // The size before push_back is the position the file is about to take.
    kept.emplace(std::move(key), unique.size());
    unique.push_back(std::move(file));
  }
  *files = std::move(unique);
}

}  // namespace

// Names that differ in case are two entries of a folder that tells case
// apart: two files, or two names of one file that must both go.
bool NameOneFile(const CString& path, const CString& other) {
  if (path == other) return true;
  // C:\Dir\a.txt and C:\dir\a.txt go on to the identity check, since only their folders differ in
  // case; a.txt and A.txt do not.
  if (CaseKey(path) != CaseKey(other) || NameOf(path) != NameOf(other)) return false;
  return OpenOneFile(path, other);
}

bool OpenOneFile(const CString& path, const CString& other) {
  std::optional<FileIdentity> identity = IdentityOf(path);
  // False when either open fails: an empty identity never equals a held one, and two names that
  // cannot be opened are not taken for one file.
  return identity && identity == IdentityOf(other);
}

bool FolderExists(const CString& path) { return PathIsDirectoryW(path) != FALSE; }

void RemoveDuplicatePaths(std::vector<CString>* paths) { RemoveDuplicates(paths); }
void RemoveDuplicatePaths(std::vector<ListedFile>* files) { RemoveDuplicates(files); }

bool GatherFileSet(const std::vector<CString>& folders, const std::vector<CString>& parts,
                   const FileSetRule& rule, GatherMode mode, std::vector<CString>* files) {
  return Gather(folders, parts, rule, mode, nullptr, files);
}

bool GatherFileSet(const std::vector<CString>& folders, const std::vector<CString>& parts,
                   const FileSetRule& rule, GatherMode mode, const WalkListing* walk,
                   std::vector<ListedFile>* files) {
  return Gather(folders, parts, rule, mode, walk, files);
}

bool GatherFileSet(const std::vector<CString>& folders, const std::vector<CString>& parts,
                   const FileSetRule& rule, GatherMode mode, const WalkListing* walk,
                   std::vector<CString>* files) {
  return Gather(folders, parts, rule, mode, walk, files);
}

WalkListing ListForWalk(const CString& folder, const std::wstring& place) {
  WalkListing listing{folder, Listing::kNothing, {}, place};
  listing.outcome = ListEntries(folder, L"*.*", &listing.entries);
  return listing;
}

bool SubfoldersForWalk(const WalkListing& listing, std::vector<Subfolder>* subfolders) {
  // Leaves `subfolders` untouched, so the caller must take false as unknown and not as having
  // none.
  if (listing.outcome == Listing::kFailed) return false;
  return SubfoldersForWalk(listing.folder, listing.entries, subfolders);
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
      // A failed tree is remembered while the remaining folders and parts are still walked.
      result = false;
      // Asked only after a tree has failed, so `walk_tree` must return false when cancelled or the
      // walk goes on to the next tree.
      if (cancelled()) return false;
    }
  }
  return result;
}
