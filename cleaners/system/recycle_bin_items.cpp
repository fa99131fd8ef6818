/*
 * Reads the shell's recycle bin folder into RecycleBinItem records and tells which drive an item
 * came from and whether a path lies in a bin. ListRecycleBinItems calls the override if one is
 * set, else ListShellItems, which walks the shell's enumeration and has ReadItem fill each record.
 * A data path is kept only after passing IsPathInsideBin and SameDrive, because callers erase what
 * it names. The override lives in one static, so it holds until it is set again.
 */
#include "cleaners/system/recycle_bin_items.h"

#include <windows.h>

#include <oleauto.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <algorithm>
#include <cwctype>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "cleaners/system/com_scope.h"
#include "cleaners/system/shell_folder.h"
#include "framework/ref_ptr.h"
#include "services/file_readers.h"
#include "services/log.h"

namespace {

constexpr UINT kTextLength = 1024;
// The columns of the bin's details: the original folder, the deletion time.
constexpr UINT kLocationColumn = 1;
constexpr UINT kDeletedColumn = 2;
// The size property of the storage property set.
constexpr SHCOLUMNID kSizeProperty = {
    {0xb725f130, 0x47ef, 0x101a, {0xa5, 0xf1, 0x02, 0x60, 0x8c, 0x9e, 0xeb, 0xac}}, 12};

RefPtr<IShellFolder2> BinFolder() {
  return BindSpecialFolder<IShellFolder2>(CSIDL_BITBUCKET, IID_IShellFolder2);
}

// StrRetToBufW also frees a string the STRRET owns, so each STRRET may be converted only once.
CString Text(STRRET* text, PCUITEMID_CHILD item) {
  std::wstring buffer(kTextLength, L'\0');
  if (FAILED(StrRetToBufW(text, item, buffer.data(), kTextLength))) return CString();
  return CString(buffer.c_str());
}

CString DisplayName(IShellFolder2* bin, PCUITEMID_CHILD item, SHGDNF flags) {
  STRRET name = {};
  if (FAILED(bin->GetDisplayNameOf(item, flags, &name))) return CString();
  return Text(&name, item);
}

CString Column(IShellFolder2* bin, PCUITEMID_CHILD item, UINT column) {
  SHELLDETAILS details = {};
  if (FAILED(bin->GetDetailsOf(item, column, &details))) return CString();
  return Text(&details.str, item);
}

// Looks at the first two characters alone, so "C:\docs" matches "c:\". Text shorter than that
// matches nothing, which leaves an item with an empty location on no drive.
bool SameDrive(const CString& a, const CString& b) {
  return a.GetLength() >= 2 && b.GetLength() >= 2 && a.Left(2).CompareNoCase(b.Left(2)) == 0;
}

int64_t ShellSize(IShellFolder2* bin, PCUITEMID_CHILD item) {
  VARIANT value;
  VariantInit(&value);
  int64_t bytes = kUnknownSize;
  // The value is converted in place to VT_UI8 before ullVal is read. If either step fails the size
  // stays kUnknownSize, which keeps "unknown" apart from a real size of 0.
  if (SUCCEEDED(bin->GetDetailsEx(item, &kSizeProperty, &value)) &&
      SUCCEEDED(VariantChangeType(&value, &value, 0, VT_UI8))) {
    bytes = static_cast<int64_t>(value.ullVal);
  }
  VariantClear(&value);
  return bytes;
}

RecycleBinItem ReadItem(IShellFolder2* bin, PCUITEMID_CHILD item) {
  RecycleBinItem read;
  read.location = Column(bin, item, kLocationColumn);
  // The line breaks keep the parts apart, so name "a" in "bc" differs from "ab" in "c". Items
  // equal in all three parts share a key, so comparing two listings has to count keys, not just
  // look them up.
  read.key = DisplayName(bin, item, SHGDN_INFOLDER) + L"\n" + read.location + L"\n" +
             Column(bin, item, kDeletedColumn);
  CString parsing = DisplayName(bin, item, SHGDN_FORPARSING);
  // Some shells give only the item's name here: no path to its data.
  if (IsPathInsideBin(parsing) && SameDrive(parsing, read.location)) read.data = parsing;
  read.bytes = ShellSize(bin, item);
  uint64_t size = 0;
  if (read.bytes == kUnknownSize && !read.data.IsEmpty() && GetFileSizeByPath(read.data, &size)) {
    read.bytes = static_cast<int64_t>(size);
  }
  return read;
}

bool IsDriveRoot(const std::wstring& path) {
  return path.size() >= 3 && iswalpha(path[0]) && path[1] == L':' && path[2] == L'\\';
}

// A "." or ".." step could lead out of the bin.
bool HasDotStep(const std::wstring& path) {
  // For "C:\a\.." the steps are "C:", "a" and "..", and the last gives true. At the final step
  // `end` is the text's length, so `start` passes it and the loop ends.
  for (size_t start = 0; start <= path.size();) {
    size_t end = std::min(path.find(L'\\', start), path.size());
    std::wstring_view step(path.data() + start, end - start);
    if (step == L"." || step == L"..") return true;
    start = end + 1;
  }
  return false;
}

bool ListShellItems(std::vector<RecycleBinItem>* items) {
  // Declared first so that it is destroyed last, after the interface pointers below.
  ComScope com;
  RefPtr<IShellFolder2> bin = BinFolder();
  if (!bin) return false;
  IEnumIDList* raw_list = nullptr;
  if (bin->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN,
                       &raw_list) != S_OK ||
      !raw_list) {
    return false;
  }
  auto list = RefPtr<IEnumIDList>::Adopt(raw_list);
  HRESULT next = S_OK;
  ITEMIDLIST* raw_item = nullptr;
  while ((next = list->Next(1, &raw_item, nullptr)) == S_OK) {
    ItemIdList item(raw_item);
    items->push_back(ReadItem(bin.Get(), item.get()));
  }
  // Next gives S_FALSE at the end of the list. Any other stop is a failure, and the items read
  // until then remain in `items`.
  return next == S_FALSE;
}

RecycleBinListing& ListingOverride() {
  static RecycleBinListing listing;
  return listing;
}

}  // namespace

void SetRecycleBinListingOverride(RecycleBinListing listing) {
  ListingOverride() = std::move(listing);
}

bool ListRecycleBinItems(std::vector<RecycleBinItem>* items) {
  const RecycleBinListing& listing = ListingOverride();
  if (listing ? listing(items) : ListShellItems(items)) return true;
  Log(L"%s", L"Unable to list the items of the recycle bin\n");
  return false;
}

bool IsItemOfDrive(const RecycleBinItem& item, const CString& root) {
  const std::wstring& location = item.location.str();
  // The third character, if there is one, must be a backslash: "C:" and "C:\docs" belong to "C:\",
  // "C:docs" does not.
  return SameDrive(item.location, root) && (location.size() == 2 || location[2] == L'\\');
}

CString SoleDriveOf(const std::vector<RecycleBinItem>& items) {
  // Testing the first item against its own location checks that it has the form of a drive path at
  // all. "c:\docs" with "C:\x" gives "C:\"; adding "D:\y" gives an empty result.
  if (items.empty() || !IsItemOfDrive(items[0], items[0].location)) return CString();
  CString root = items[0].location.Left(2) + L"\\";
  root.MakeUpper();
  for (const RecycleBinItem& item : items) {
    if (!IsItemOfDrive(item, root)) return CString();
  }
  return root;
}

std::vector<RecycleBinItem> UnsizedItems(const std::vector<RecycleBinItem>& items) {
  std::vector<RecycleBinItem> unsized;
  for (const RecycleBinItem& item : items) {
    if (item.bytes == kUnknownSize) unsized.push_back(item);
  }
  return unsized;
}

// Judges the text alone and resolves no links. In "C:\RECYCLER\S-1\Dc1.txt" the search from index
// 3 finds the backslash at 11, so the eight characters between are compared, ignoring case.
bool IsPathInsideBin(const CString& path) {
  const std::wstring& text = path.str();
  if (!IsDriveRoot(text) || HasDotStep(text)) return false;
  size_t end = text.find(L'\\', 3);
  // The bin folder itself is no item's data.
  if (end == std::wstring::npos || end + 1 == text.size()) return false;
  CString folder(text.substr(3, end - 3));
  for (const wchar_t* name : {L"$Recycle.Bin", L"RECYCLER", L"Recycled", L"Recycler"}) {
    if (folder.CompareNoCase(name) == 0) return true;
  }
  return false;
}
