#pragma once

#include <cstdint>
#include <functional>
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

// A listing that ListRecycleBinItems gives in place of the shell's (tests
// give items whose data path they know); an empty one puts the shell's back.
using RecycleBinListing = std::function<bool(std::vector<RecycleBinItem>*)>;
void SetRecycleBinListingOverride(RecycleBinListing listing);

// True when the item was deleted from the drive of `root` ("C:\").
bool IsItemOfDrive(const RecycleBinItem& item, const CString& root);

// The root ("C:\\", upper case) of the drive every item was deleted from;
// empty when there is no item or they come from several drives.
CString SoleDriveOf(const std::vector<RecycleBinItem>& items);

// The items the shell gives no size for.
std::vector<RecycleBinItem> UnsizedItems(const std::vector<RecycleBinItem>& items);

// True when `path` lies inside a recycle bin folder of its drive root
// ("$Recycle.Bin", "RECYCLER", "Recycled" or "Recycler").
bool IsPathInsideBin(const CString& path);
