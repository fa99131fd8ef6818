#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/cstring.h"
#include "services/folder_listing.h"

// What picks the files of a folder: the masks, or with `use_masks` on the
// masks of the vector in place of each mask, and the names to spare.
struct FileSetRule {
  const std::vector<CString>& exclusions;
  const std::vector<CString>& masks;
  bool use_masks;
};

enum class GatherMode {
  kStopAtGap,  // a listing that finds nothing or fails ends the gathering
  kSkipGaps,   // such a listing is passed over
};

// Appends the files of every existing folder for every mask, in order; after
// each mask of a folder, the first listed path equal to the folder joined with
// each exclusion is taken out again. Duplicates stay. False when the mode
// stopped at a gap, or (kSkipGaps) when a listing failed or a path was too long.
bool GatherFileSet(const std::vector<CString>& folders, const std::vector<CString>& parts,
                   const FileSetRule& rule, GatherMode mode, std::vector<CString>* files);

// A file of a set, its size, attributes and reparse tag as the listing gave
// them, and in a tree walk its place: the final path it must be opened at
// (see OpenedByOwnName), empty outside a walk.
struct ListedFile {
  CString path;
  uint64_t size;
  DWORD attributes;
  DWORD reparse_tag = 0;
  std::wstring place = {};
};

// One listing of a folder with "*.*", as a tree walk makes it: the walk takes
// the subfolders from it, and the gathering takes it in place of a listing of
// a mask that matches every name.
struct WalkListing {
  CString folder;
  Listing outcome;
  std::vector<FolderEntry> entries;
  std::wstring place;  // the folder's place in the walk, when it keeps one
};

WalkListing ListForWalk(const CString& folder, const std::wstring& place = {});

// As ListSubfoldersForWalk, from the walk's listing.
bool SubfoldersForWalk(const WalkListing& listing, std::vector<Subfolder>* subfolders);

// As GatherFileSet, with each file's size and, where it serves, the walk's
// listing (may be null).
bool GatherFileSet(const std::vector<CString>& folders, const std::vector<CString>& parts,
                   const FileSetRule& rule, GatherMode mode, const WalkListing* walk,
                   std::vector<ListedFile>* files);
bool GatherFileSet(const std::vector<CString>& folders, const std::vector<CString>& parts,
                   const FileSetRule& rule, GatherMode mode, const WalkListing* walk,
                   std::vector<CString>* files);

// True when the paths name one file: the same path, or the same path in
// another case where it opens the same file (volume and file index). Names
// that differ only in case, as a folder that tells case apart holds, are two.
bool NameOneFile(const CString& path, const CString& other);

// True when both names open one file (volume and file index); false when
// either cannot be opened.
bool OpenOneFile(const CString& path, const CString& other);

// Keeps the first of paths that name the same file: the same path, also in
// another case, where it opens the same file (volume and file index). Names
// that differ only in case, as a folder that tells case apart holds, stay.
void RemoveDuplicatePaths(std::vector<CString>* paths);
void RemoveDuplicatePaths(std::vector<ListedFile>* files);

bool FolderExists(const CString& path);

// Walks `walk_tree` over each existing folder of the folder list for each
// part of the mask list, in order. False when a walk failed; a cancelled walk
// ends it at once.
bool WalkFileSetTrees(
    const CString& folder_list, const CString& mask_list,
    const std::function<bool(const CString& folder, const CString& part)>& walk_tree,
    const std::function<bool()>& cancelled);
