#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "framework/cstring.h"

struct FolderEntry {
  CString name;
  DWORD attributes;
  uint64_t size = 0;      // from the search, as the file system last recorded it
  DWORD reparse_tag = 0;  // of a reparse point, where the search gives it
};

enum class Listing { kFound, kNothing, kFailed };

// The entries of the platform's file search on `folder` joined with `mask`,
// hidden and system ones, "." and ".." included, in the file system's order;
// a name the mask takes only through its short form is left out.
// kFailed when the search cannot be made (a path too long included).
Listing ListEntries(const CString& folder, const CString& mask, std::vector<FolderEntry>* entries);

// Appends the files (never folders) of `folder` that match `mask`, hidden ones
// too. False only when the folder does not exist.
bool ListFiles(const CString& folder, std::vector<CString>* files, const CString& mask);

// Whether a subfolder listing takes folder links.
enum class SubfolderLinks {
  kLeftOut,   // a place others can write: a link there is never followed
  kFollowed,  // the place of the user's own data, which the user may have moved
};

// Appends the subfolders of `folder` that match `mask`, leaving out every
// name that begins with a dot, and every link unless `links` follows them.
// False only when the folder does not exist.
bool ListSubfolders(const CString& folder, std::vector<CString>* folders, const CString& mask,
                    SubfolderLinks links = SubfolderLinks::kLeftOut);

struct Subfolder {
  CString path;
  bool link;  // a symbolic link or mount point: never descended into
  CString name;
};

// Every subfolder of `folder` but "." and "..", in listing order. False when
// the folder cannot be listed or a subfolder's path would be too long.
bool ListSubfoldersForWalk(const CString& folder, std::vector<Subfolder>* subfolders);

// As ListSubfoldersForWalk, from entries of `folder` already listed with a
// mask that matches every name.
bool SubfoldersForWalk(const CString& folder, const std::vector<FolderEntry>& entries,
                       std::vector<Subfolder>* subfolders);

// True for the masks that match every name: "*" and "*.*".
bool MatchesEveryName(const CString& mask);
