#pragma once

#include <vector>

#include "framework/cstring.h"

// A folder at a drive root can be made by any local user: a bin folder there
// that is a link (a reparse point of a link tag, or a folder whose final path
// is not its parent's final path joined with its name) is never listed,
// swept, counted, written or removed, and each one met is logged.

// True when `folder` is a folder standing at its own place; false when it is
// missing or not a folder, and, logged, when it is a link or cannot be
// opened to tell.
bool IsRealBinFolder(const CString& folder);

// True when no folder from the drive root down to the one holding `path` is a
// link (the first one met is logged): the path reaches what it names.
bool IsReachedWithoutLinks(const CString& path);

// The bin folders of a drive root, each checked once.
struct RootBins {
  CString root;
  bool recycler = false;        // "RECYCLER": one folder per user below
  bool recycled = false;        // "Recycled"
  bool recycler_swept = false;  // "Recycler", where names do not ignore case
};

RootBins FindRootBins(const CString& root);

// Deleted items with their data at hand: each folder is one item.
struct BinContents {
  std::vector<CString> files;
  std::vector<CString> folders;
};

// The deleted items in the real bin folders: the loose files and the folders
// of each user's folder below "RECYCLER" and of "Recycled", the bookkeeping
// files left out.
BinContents ListBinContents(const RootBins& bins);

// The real "Recycled" and "Recycler" of the root, for the final sweep.
std::vector<CString> SweptBinFolders(const RootBins& bins);
