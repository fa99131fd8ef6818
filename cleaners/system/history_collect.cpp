#include "cleaners/system/history_files.h"
#include "engine/plugin.h"
#include "framework/scoped_handle.h"
#include "services/file_set_gather.h"
#include "services/folder_listing.h"
#include "services/reg_value.h"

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

// Account and history folders are followed when they are links: the user
// moved them.
std::vector<CString> Subfolders(const CString& folder) {
  std::vector<CString> folders;
  ListSubfolders(folder, &folders, L"*.*", SubfolderLinks::kFollowed);
  return folders;
}

void AppendFiles(HistoryList& list, const CString& folder, const CString& mask, bool unique) {
  std::vector<CString> files;
  ListFiles(folder, &files, mask);
  for (const CString& path : files) {
    if (unique) {
      AddUniqueHistoryFile(list, {path});
    } else {
      list.push_back({path});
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
    AppendFiles(list, log_folder, L"*.x?l", true);
    return kResultDoneQuiet;
  }
  for (const CString& folder : Subfolders(GetHistoryFolder(kMsnReceivedFolder))) {
    if (IsCancelled(cancel_event)) return kResultCancelled;
    AppendFiles(list, folder + L"\\History", L"*.*", true);
  }
  return kResultDoneQuiet;
}

}  // namespace

CString GetHistoryFolder(int code) {
  switch (code) {
    case kIcqLite5Folder:
      return ReadOnlyRegistryText(HKEY_CURRENT_USER, kShellFoldersKey, L"AppData", L"") +
             L"\\ICQLite\\HistoryDB";
    case kIcqPro2003bFolder:
      return ReadOnlyRegistryText(HKEY_LOCAL_MACHINE, kIcqPrefsKey, L"ICQPath",
                                  L"E:\\Program Files\\ICQ") +
             L"\\2003b";
    case kMsnReceivedFolder:
      return ReadOnlyRegistryText(HKEY_CURRENT_USER, kShellFoldersKey, L"Personal", L"") +
             L"\\My Received Files";
    default:
      return CString();
  }
}

void AddUniqueHistoryFile(HistoryList& list, const HistoryFile& file) {
  for (const HistoryFile& listed : list) {
    if (NameOneFile(listed.path, file.path)) return;
  }
  list.push_back(file);
}

int CollectIcqLite5History(HistoryList& list, HANDLE cancel_event) {
  list.clear();
  for (const CString& user : Subfolders(GetHistoryFolder(kIcqLite5Folder))) {
    if (IsCancelled(cancel_event)) return kResultCancelled;
    for (const CString& folder : Subfolders(user)) {
      if (IsCancelled(cancel_event)) return kResultCancelled;
      AppendFiles(list, folder, L"*.*", false);
    }
  }
  return kResultDoneQuiet;
}

int CollectIcqPro2003bHistory(HistoryList& list, HANDLE cancel_event) {
  list.clear();
  for (const CString& folder : Subfolders(GetHistoryFolder(kIcqPro2003bFolder))) {
    if (IsCancelled(cancel_event)) return kResultCancelled;
    AppendFiles(list, folder, L"messages*.*", false);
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
