#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <cwchar>

#include "cleaners/system/recycle_bin.h"
#include "cleaners/system/recycle_bin_folders.h"
#include "cleaners/system/recycle_bin_items.h"
#include "engine/progress_reporter.h"
#include "framework/scoped_handle.h"
#include "services/file_link.h"
#include "services/file_sets.h"
#include "services/log.h"

namespace {

constexpr DWORD kDriveListChars = 1024;

// The items deleted from the drive, with the sizes the shell gives. The
// bytes of those it gives none for are what its count of the bin holds beyond
// the sizes it gives: the drive's when the bin is its own or those items all
// come from it; otherwise no drive's own, and they go to the totals' shared
// bytes once.
RecycleBinInfo CountDriveItems(const std::vector<RecycleBinItem>& items, const CString& root,
                               const RecycleBinInfo& shell, RecycleBinInfo& totals,
                               bool* shared_bytes_counted) {
  RecycleBinInfo count;
  int64_t given = 0;
  bool unsized = false;
  for (const RecycleBinItem& item : items) {
    bool sized = item.bytes != kUnknownSize;
    if (sized) given += item.bytes;
    if (!IsItemOfDrive(item, root)) continue;
    // Data behind a link is no item of the drive's bin.
    if (!item.data.IsEmpty() && !IsReachedWithoutLinks(item.data)) continue;
    ++count.items;
    if (sized) count.bytes += item.bytes;
    unsized = unsized || !sized;
  }
  if (!unsized) return count;
  if (shell.items == count.items) {
    count.bytes += std::max<int64_t>(0, shell.bytes - count.bytes);
    return count;
  }
  int64_t unsized_bytes = std::max<int64_t>(0, shell.bytes - given);
  if (SoleDriveOf(UnsizedItems(items)).CompareNoCase(root) == 0) {
    count.bytes += unsized_bytes;
  } else if (!*shared_bytes_counted) {
    *shared_bytes_counted = true;
    totals.shared_bytes += unsized_bytes;
  }
  return count;
}

bool IsDataOfAnItem(const CString& path, const std::vector<RecycleBinItem>& items) {
  return std::any_of(items.begin(), items.end(), [&](const RecycleBinItem& item) {
    return !item.data.IsEmpty() && item.data.CompareNoCase(path) == 0;
  });
}

// A link counts as the erase takes it: the link itself, none of the bytes of
// what it points to.
int64_t OwnBytes(const CString& file) {
  ScopedHandle handle(CreateFileW(file, FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  LARGE_INTEGER size;
  if (!handle.IsValid() || IsLinkHandle(handle.Get(), file) ||
      !GetFileSizeEx(handle.Get(), &size)) {
    return 0;
  }
  return size.QuadPart;
}

// The deleted items of the drive's own bin folders that the shell does not
// list: each file one item, each folder one with the bytes of its files.
RecycleBinInfo CountBinFolders(const CString& root, const std::vector<RecycleBinItem>& items) {
  BinContents contents = ListBinContents(FindRootBins(root));
  RecycleBinInfo count;
  for (const CString& file : contents.files) {
    if (IsDataOfAnItem(file, items)) continue;
    ++count.items;
    count.bytes += OwnBytes(file);
  }
  for (const CString& folder : contents.folders) {
    if (IsDataOfAnItem(folder, items)) continue;
    int32_t files = 0;
    uint64_t bytes = 0;
    CountFilesRecursive(folder, {}, {}, L"*", false, &files, &bytes, nullptr);
    ++count.items;
    count.bytes += static_cast<int64_t>(bytes);
  }
  return count;
}

}  // namespace

bool GetFixedDrives(std::vector<CString>* roots) {
  wchar_t list[kDriveListChars] = L"";
  DWORD length = GetLogicalDriveStringsW(kDriveListChars, list);
  if (length == 0 || length >= kDriveListChars) {
    Log(L"%s", L"Unable to retreive Drive List\n");
    return false;
  }
  for (const wchar_t* root = list; *root; root += wcslen(root) + 1) {
    if (GetDriveTypeW(root) == DRIVE_FIXED) roots->emplace_back(root);
  }
  return true;
}

bool QueryRecycleBin(RecycleBinInfo* info, const CString& root) {
  SHQUERYRBINFO answer{};
  answer.cbSize = sizeof(answer);
  // The call sets no last error: its own result is what tells.
  HRESULT result = SHQueryRecycleBinW(root, &answer);
  if (result == S_OK) {
    info->bytes = answer.i64Size;
    info->items = answer.i64NumItems;
    return true;
  }
  wchar_t code[16];
  swprintf(code, 16, L"0x%08lX", static_cast<unsigned long>(result));
  Log(L"ERROR IN SHQueryRecycleBin(%s,..) ErrorCode=%s\n", root.GetString(),
      static_cast<const wchar_t*>(code));
  return false;
}

int CountRecycleBins(const std::vector<CString>& roots, const std::vector<RecycleBinItem>* items,
                     RecycleBinVolumes& volumes, RecycleBinInfo& totals,
                     CProgressReporter* reporter) {
  bool shared_bytes_counted = false;
  for (const CString& root : roots) {
    if (reporter) {
      if (reporter->IsCancelled()) return kBinsCancelled;
      reporter->Report(CString(L" ") + root, -1, -1);
    }
    // Unlisted, a bin is not split by drive: it counts as the shell counts it.
    RecycleBinInfo info;
    if (!QueryRecycleBin(&info, root)) {
      info.status = kBinQueryFailed;
    } else if (items) {
      info = CountDriveItems(*items, root, info, totals, &shared_bytes_counted);
      RecycleBinInfo own = CountBinFolders(root, *items);
      info.items += own.items;
      info.bytes += own.bytes;
    }
    if (info.status != kBinQueryFailed) {
      totals.bytes += info.bytes;
      totals.items += info.items;
    }
    volumes[root] = info;
  }
  totals.bytes += totals.shared_bytes;
  return kBinsScanned;
}

int ScanRecycleBins(RecycleBinVolumes& volumes, RecycleBinInfo& totals,
                    CProgressReporter* reporter) {
  std::vector<CString> roots;
  if (!GetFixedDrives(&roots)) return kBinsNoDrives;
  std::vector<RecycleBinItem> items;
  bool listed = ListRecycleBinItems(&items);
  return CountRecycleBins(roots, listed ? &items : nullptr, volumes, totals, reporter);
}
