#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <cwchar>

#include "cleaners/system/recycle_bin.h"
#include "cleaners/system/recycle_bin_items.h"
#include "engine/progress_reporter.h"
#include "services/log.h"

namespace {

constexpr DWORD kDriveListChars = 1024;

// The items deleted from the drive, with the sizes the shell gives. The
// bytes of those it gives none for are what its count of the bin holds beyond
// the sizes it gives: a bin that serves several drives (its count then takes
// in more than the drive's items) is counted with the first of them only.
RecycleBinInfo CountDriveItems(const std::vector<RecycleBinItem>& items, const CString& root,
                               const RecycleBinInfo& shell, bool* shared_bytes_counted) {
  RecycleBinInfo count;
  int64_t given = 0;
  bool unsized = false;
  for (const RecycleBinItem& item : items) {
    bool sized = item.bytes != kUnknownSize;
    if (sized) given += item.bytes;
    if (!IsItemOfDrive(item, root)) continue;
    ++count.items;
    if (sized) count.bytes += item.bytes;
    unsized = unsized || !sized;
  }
  if (!unsized) return count;
  bool own_bin = shell.items == count.items;
  if (!own_bin && *shared_bytes_counted) return count;
  if (!own_bin) *shared_bytes_counted = true;
  count.bytes += std::max<int64_t>(0, shell.bytes - (own_bin ? count.bytes : given));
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
      info = CountDriveItems(*items, root, info, &shared_bytes_counted);
    }
    if (info.status != kBinQueryFailed) {
      totals.bytes += info.bytes;
      totals.items += info.items;
    }
    volumes[root] = info;
  }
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
