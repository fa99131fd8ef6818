#pragma once

#include <cstdint>
#include <vector>

#include "framework/cstring.h"

inline constexpr int64_t kUnknownSize = -1;

// One item of the shell's recycle bin folder.
struct RecycleBinItem {
  // Its name, original folder and deletion time: the same item in two
  // listings has the same key.
  CString key;
  // The folder it was deleted from, as the shell shows it ("C:\docs").
  CString location;
  // The path of its data inside the bin of its drive; empty where the shell
  // does not give one.
  CString data;
  int64_t bytes = kUnknownSize;
};

// Every item of the shell's recycle bin, of all drives. False (logged) when
// the bin cannot be listed.
bool ListRecycleBinItems(std::vector<RecycleBinItem>* items);

// True when the item was deleted from the drive of `root` ("C:\").
bool IsItemOfDrive(const RecycleBinItem& item, const CString& root);

// True when `path` lies inside a recycle bin folder of its drive root
// ("$Recycle.Bin", "RECYCLER", "Recycled" or "Recycler").
bool IsPathInsideBin(const CString& path);
