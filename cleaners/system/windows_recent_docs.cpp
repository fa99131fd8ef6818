/*
 * Lists the shortcuts of the user's Recent folder and erases them. The listing walks the folder
 * through the shell, opens each item as a link and keeps its name, target, own path and target
 * type; items that open as no link are skipped. The erase takes the listed shortcut files one by
 * one and then clears what the folder still holds.
 */
#include "cleaners/system/windows_recent_docs.h"

#include <shlobj.h>
#include <shlwapi.h>

#include <memory>
#include <string>

#include "cleaners/system/com_scope.h"
#include "cleaners/system/shell_folder.h"
#include "cleaners/system/shell_type_name.h"
#include "engine/progress_reporter.h"
#include "engine/stats_sink.h"
#include "framework/ref_ptr.h"
#include "services/file_erase.h"
#include "services/file_sets.h"

namespace {

constexpr UINT kDisplayNameLength = 512;
constexpr UINT kParsingNameLength = 1024;
constexpr int kLinkPattern = 0;
constexpr int kFolderPattern = 1;
// The erase looks for a cancel before every this many-th shortcut.
constexpr size_t kCancelCheckEvery = 51;

CString ItemName(IShellFolder* folder, PCUITEMID_CHILD item, SHGDNF flags, UINT length) {
  STRRET name = {};
  std::wstring buffer(length, L'\0');
  // StrRetToBufW also frees the string the shell may have allocated for the name, so nothing is
  // left to release here.
  if (FAILED(folder->GetDisplayNameOf(item, flags, &name)) ||
      FAILED(StrRetToBufW(&name, item, buffer.data(), length))) {
    return CString();
  }
  return CString(buffer.c_str());
}

// The shortcut file loaded into a shell link object; null when it is none.
RefPtr<IShellLinkW> LoadLink(const CString& file) {
  IShellLinkW* raw = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&raw)))) {
    return nullptr;
  }
  auto link = RefPtr<IShellLinkW>::Adopt(raw);
  IPersistFile* persist = nullptr;
  if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist)))) {
    return nullptr;
  }
  auto loader = RefPtr<IPersistFile>::Adopt(persist);
  // This is where a file that is no shortcut drops out: the object exists, but loading fails.
  if (FAILED(loader->Load(file, STGM_READ))) return nullptr;
  return link;
}

// The item's link. Loaded from its file first: Wine's folder object takes
// longer for every item the folder holds.
RefPtr<IShellLinkW> OpenLink(IShellFolder* folder, PCUITEMID_CHILD item, const CString& file) {
  if (RefPtr<IShellLinkW> link = LoadLink(file)) return link;
  IShellLinkW* raw = nullptr;
  if (FAILED(folder->GetUIObjectOf(nullptr, 1, &item, IID_IShellLinkW, nullptr,
                                   reinterpret_cast<void**>(&raw))) ||
      !raw) {
    return nullptr;
  }
  return RefPtr<IShellLinkW>::Adopt(raw);
}

// GetPath can succeed for a link that has no file path, so an empty target need not mean a failed
// call.
CString LinkTarget(IShellLinkW* link) {
  wchar_t target[MAX_PATH] = L"";
  if (FAILED(link->GetPath(target, MAX_PATH, nullptr, 0))) return CString();
  target[MAX_PATH - 1] = L'\0';
  return CString(target);
}

RefPtr<IShellFolder> RecentFolder() {
  return BindSpecialFolder<IShellFolder>(CSIDL_RECENT, IID_IShellFolder);
}

uint64_t FileSize(const CString& path) {
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  if (!GetFileAttributesExW(path, GetFileExInfoStandard, &data)) return 0;
  // The high half is widened before the shift, which a 32-bit value could not hold: high 1 and low
  // 5 give 4294967301.
  return (uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
}

}  // namespace

bool ListWindowsRecentDocs(RecentDocList& docs, CProgressReporter* reporter) {
  ComScope com;
  RefPtr<IShellFolder> folder = RecentFolder();
  // Having no folder to read counts as an empty list, not as an error.
  if (!folder) return true;
  IEnumIDList* raw_items = nullptr;
  if (folder->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, &raw_items) != S_OK ||
      !raw_items) {
    return true;
  }
  auto items = RefPtr<IEnumIDList>::Adopt(raw_items);

  bool result = true;
  std::wstring dots;
  HRESULT next = S_OK;
  ITEMIDLIST* raw_child = nullptr;
  while ((next = items->Next(1, &raw_child, nullptr)) == S_OK) {
    ItemIdList child(raw_child);
    CString name = ItemName(folder.Get(), child.get(), SHGDN_NORMAL, kDisplayNameLength);
    // The parsing name is the path of the shortcut itself. It loads the link here and is what the
    // erase later deletes.
    CString file = ItemName(folder.Get(), child.get(), SHGDN_FORPARSING, kParsingNameLength);
    RefPtr<IShellLinkW> link = OpenLink(folder.Get(), child.get(), file);
    if (!link) continue;
    if (reporter) {
      reporter->Report(dots.c_str(), -1, -1);
      dots += L'.';
      if (reporter->IsCancelled()) return false;
    }
    CString target = LinkTarget(link.Get());
    CString type;
    // A target that no longer exists is still listed, with an empty type. Another error leaves the
    // document out and makes the final result false, but the walk goes on.
    if (!GetShellTypeName(target, true, &type)) {
      if (GetLastError() != ERROR_FILE_NOT_FOUND) {
        result = false;
        continue;
      }
      type.Empty();
    }
    docs.push_back(RecentDoc{name, target, file, type});
  }
  // S_FALSE is the enumerator's normal end; another code means the walk broke off early.
  return result && next == S_FALSE;
}

bool ClearWindowsRecentDocs(bool overwrite, const RecentDocList& docs, CProgressReporter* reporter,
                            CStatsSinkBase* sink) {
  bool result = true;
  std::wstring dots;
  size_t index = 0;
  for (const RecentDoc& doc : docs) {
    // The index starts at 0, so the checks fall before the 51st, the 102nd and the 153rd shortcut.
    if (reporter && index++ % kCancelCheckEvery == kCancelCheckEvery - 1) {
      reporter->Report(dots.c_str(), -1, -1);
      dots += L'.';
      if (reporter->IsCancelled()) return result;
    }
    const uint64_t erased = EraseFile(doc.linkPath, true, kLinkPattern, nullptr, nullptr);
    // The result is read as the bytes plus one, with 0 for a failure: 1 is an erased empty file,
    // 4097 one of 4096 bytes.
    if (erased > 0 && erased != kEraseScheduled) {
      if (sink) sink->AddErased({1, erased - 1});
      continue;
    }
    result = false;
    // A shortcut left for the restart is still there with its bytes.
    if (sink) sink->AddFailed({1, erased == kEraseScheduled ? FileSize(doc.linkPath) : 0});
  }
  // This runs even when shortcuts failed above. It may still remove them, yet the result stays
  // false.
  wchar_t folder[MAX_PATH] = L"";
  if (!SHGetSpecialFolderPathW(nullptr, folder, CSIDL_RECENT, TRUE)) return false;
  const bool folder_erased = EraseFilesRecursive(folder, nullptr, {}, {}, L"*", false, overwrite,
                                                 kFolderPattern, nullptr, reporter, sink);
  return result && folder_erased;
}
