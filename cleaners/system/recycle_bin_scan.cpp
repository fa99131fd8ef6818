#include <windows.h>

#include <shellapi.h>

#include <cwchar>

#include "cleaners/system/recycle_bin.h"
#include "engine/progress_reporter.h"
#include "services/log.h"

namespace {

constexpr DWORD kDriveListChars = 1024;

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

int ScanRecycleBins(RecycleBinVolumes& volumes, RecycleBinInfo& totals,
                    CProgressReporter* reporter) {
  std::vector<CString> roots;
  if (!GetFixedDrives(&roots)) return kBinsNoDrives;
  for (const CString& root : roots) {
    if (reporter) {
      if (reporter->IsCancelled()) return kBinsCancelled;
      reporter->Report(CString(L" ") + root, -1, -1);
    }
    RecycleBinInfo info;
    if (QueryRecycleBin(&info, root)) {
      totals.bytes += info.bytes;
      totals.items += info.items;
    } else {
      info = RecycleBinInfo{kBinQueryFailed, 0, 0};
    }
    volumes[root] = info;
  }
  return kBinsScanned;
}
