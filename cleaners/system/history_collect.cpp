#include <optional>
#include <string>

#include "cleaners/system/history_files.h"
#include "engine/plugin.h"
#include "framework/scoped_handle.h"
#include "services/file_link.h"
#include "services/file_set_gather.h"
#include "services/final_path.h"
#include "services/folder_listing.h"
#include "services/log.h"
#include "services/path_list.h"
#include "services/reg_value.h"
#include "services/walk_place.h"

namespace {

constexpr wchar_t kShellFoldersKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr wchar_t kIcqPrefsKey[] = L"Software\\Mirabilis\\ICQ\\ICQPro\\DefaultPrefs";
constexpr wchar_t kMsnAccountsKey[] = L"Software\\Microsoft\\MSNMessenger\\PerPassportSettings";

CString ReadOnlyRegistryText(HKEY root, const wchar_t* key, const wchar_t* name,
                             const CString& default_value) {
  CRegString value(root, key, name, default_value);
  value.SetNoWrite(true);
  return value.GetValue();
}

bool IsCancelled(HANDLE cancel_event) {
  return cancel_event && WaitForSingleObject(cancel_event, 0) == WAIT_OBJECT_0;
}

std::vector<CString> Subfolders(const CString& folder, SubfolderLinks links) {
  std::vector<CString> folders;
  ListSubfolders(folder, &folders, L"*.*", links);
  return folders;
}

// The registry value that names a history folder, what stands for it when it
// is missing, and what follows it.
struct FolderValue {
  HKEY root;
  const wchar_t* key;
  const wchar_t* name;
  const wchar_t* fallback;
  const wchar_t* suffix;
};

std::optional<FolderValue> FolderValueOf(int code) {
  switch (code) {
    case kIcqLite5Folder:
      return FolderValue{HKEY_CURRENT_USER, kShellFoldersKey, L"AppData", L"",
                         L"\\ICQLite\\HistoryDB"};
    case kIcqPro2003bFolder:
      return FolderValue{HKEY_LOCAL_MACHINE, kIcqPrefsKey, L"ICQPath", L"E:\\Program Files\\ICQ",
                         L"\\2003b"};
    case kMsnReceivedFolder:
      return FolderValue{HKEY_CURRENT_USER, kShellFoldersKey, L"Personal", L"",
                         L"\\My Received Files"};
    default:
      return std::nullopt;
  }
}

// A folder that cannot be opened counts as no link.
bool IsFolderLink(const CString& path) { return ClassifyFolder(path) == FolderKind::kLink; }

bool IsNoFolderLink(const CString& path) { return !IsFolderLink(path); }

// No folder from the drive root down to `folder` itself is a link.
bool IsReachedWithoutLinks(const CString& folder) {
  wchar_t full[MAX_PATH];
  DWORD length = GetFullPathNameW(folder, MAX_PATH, full, nullptr);
  if (length == 0 || length >= MAX_PATH) return false;
  CString path(full, static_cast<int>(length));
  return IsEveryFolderAbove(path, IsNoFolderLink) && IsNoFolderLink(path);
}

// A folder the registry names is the user's own, followed when it or a
// folder below it is a link: the user moved it. One taken for a missing value
// may lie where anyone can make folders (a drive root, another drive): no
// link is followed there, on the way to it or below it.
struct HistoryPlace {
  CString folder;  // empty when a link leads to it
  SubfolderLinks links;
};

HistoryPlace FindHistoryPlace(int code) {
  CString folder = GetHistoryFolder(code);
  std::optional<FolderValue> value = FolderValueOf(code);
  if (value && !ReadOnlyRegistryText(value->root, value->key, value->name, L"").IsEmpty()) {
    return {folder, SubfolderLinks::kFollowed};
  }
  if (IsReachedWithoutLinks(folder)) return {folder, SubfolderLinks::kLeftOut};
  Log(L"Left %s alone: a link on the way to a history folder no value names is never followed\n",
      folder.GetString());
  return {CString(), SubfolderLinks::kLeftOut};
}

// Each file keeps its folder's place: where the folder leads now, or where
// links are left out, its own full path with no link on the way. A folder
// that is not there so gives its files no place, and the erase leaves them.
void AppendFiles(HistoryList& list, const CString& folder, const CString& mask, bool unique,
                 SubfolderLinks links) {
  std::vector<CString> files;
  ListFiles(folder, &files, mask);
  if (files.empty()) return;
  const std::wstring folder_place =
      WalkStartPlace(folder, links == SubfolderLinks::kFollowed).value_or(std::wstring());
  for (const CString& path : files) {
    HistoryFile file{path};
    if (!folder_place.empty()) file.place = PlaceBelow(folder_place, FileNameOf(path));
    if (unique) {
      AddUniqueHistoryFile(list, file);
    } else {
      list.push_back(file);
    }
  }
}

std::vector<CString> MsnAccounts() {
  std::vector<CString> accounts;
  ScopedRegKey key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kMsnAccountsKey, 0, KEY_READ, key.Receive()) !=
      ERROR_SUCCESS) {
    return accounts;
  }
  for (DWORD index = 0;; ++index) {
    wchar_t name[4096];
    wchar_t class_name[4096];
    DWORD name_length = 4095;
    DWORD class_length = 4095;
    if (RegEnumKeyExW(key.Get(), index, name, &name_length, nullptr, class_name, &class_length,
                      nullptr) != ERROR_SUCCESS) {
      break;
    }
    accounts.emplace_back(name);
  }
  return accounts;
}

// The account's own log folder, or the received-files layout shared by all.
int CollectMsnAccount(HistoryList& list, const CString& account, HANDLE cancel_event) {
  CString key = CString(kMsnAccountsKey) + L"\\" + account;
  CString log_folder = ReadOnlyRegistryText(HKEY_CURRENT_USER, key, L"MessageLogPath", L"");
  if (!log_folder.IsEmpty()) {
    AppendFiles(list, log_folder, L"*.x?l", true, SubfolderLinks::kFollowed);
    return kResultDoneQuiet;
  }
  HistoryPlace received = FindHistoryPlace(kMsnReceivedFolder);
  for (const CString& folder : Subfolders(received.folder, received.links)) {
    if (IsCancelled(cancel_event)) return kResultCancelled;
    CString history = folder + L"\\History";
    if (received.links == SubfolderLinks::kLeftOut && IsFolderLink(history)) continue;
    AppendFiles(list, history, L"*.*", true, received.links);
  }
  return kResultDoneQuiet;
}

}  // namespace

CString GetHistoryFolder(int code) {
  std::optional<FolderValue> value = FolderValueOf(code);
  if (!value) return CString();
  return ReadOnlyRegistryText(value->root, value->key, value->name, value->fallback) +
         value->suffix;
}

void AddUniqueHistoryFile(HistoryList& list, const HistoryFile& file) {
  for (const HistoryFile& listed : list) {
    if (NameOneFile(listed.path, file.path)) return;
  }
  list.push_back(file);
}

int CollectIcqLite5History(HistoryList& list, HANDLE cancel_event) {
  list.clear();
  HistoryPlace place = FindHistoryPlace(kIcqLite5Folder);
  for (const CString& user : Subfolders(place.folder, place.links)) {
    if (IsCancelled(cancel_event)) return kResultCancelled;
    for (const CString& folder : Subfolders(user, place.links)) {
      if (IsCancelled(cancel_event)) return kResultCancelled;
      AppendFiles(list, folder, L"*.*", false, place.links);
    }
  }
  return kResultDoneQuiet;
}

int CollectIcqPro2003bHistory(HistoryList& list, HANDLE cancel_event) {
  list.clear();
  HistoryPlace place = FindHistoryPlace(kIcqPro2003bFolder);
  for (const CString& folder : Subfolders(place.folder, place.links)) {
    if (IsCancelled(cancel_event)) return kResultCancelled;
    AppendFiles(list, folder, L"messages*.*", false, place.links);
  }
  return kResultDoneQuiet;
}

int CollectMsn70History(HistoryList& list, HANDLE cancel_event) {
  list.clear();
  for (const CString& account : MsnAccounts()) {
    if (CollectMsnAccount(list, account, cancel_event) == kResultCancelled) {
      return kResultCancelled;
    }
  }
  return kResultDoneQuiet;
}
