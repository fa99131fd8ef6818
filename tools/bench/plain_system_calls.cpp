/*
 * Reads, counts or removes recent shortcuts, Office registry values, Word's recent files,
 * messenger histories, recycle bins and empty folders with bare Win32, shell and COM calls. Folder
 * searches go through PlainList and collect full paths before anything acts on them; registry
 * trees go through WalkValues, and Word is driven by name through IDispatch. Functions that use
 * COM open with a ComRun, so their interface pointers are released before COM is shut down. A
 * missing folder, key or Word adds nothing to a result and raises no error.
 */
#include "tools/bench/plain_system_calls.h"

#include <windows.h>

#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>

#include "framework/ref_ptr.h"
#include "framework/scoped_handle.h"
#include "tools/bench/bench_support.h"
#include "tools/bench/plain_files.h"

namespace {

constexpr wchar_t kOfficeKey[] = L"Software\\Microsoft\\Office";
constexpr wchar_t kShellFolders[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr wchar_t kIcqPrefs[] = L"Software\\Mirabilis\\ICQ\\ICQPro\\DefaultPrefs";
constexpr wchar_t kMsnAccounts[] = L"Software\\Microsoft\\MSNMessenger\\PerPassportSettings";

// Must be declared before any interface pointer in the same function: locals are destroyed in
// reverse, and a release after CoUninitialize could call into an unloaded library. A copy would
// uninitialize twice, hence the deleted ones.
class ComRun {
 public:
  ComRun() { CoInitialize(nullptr); }
  ~ComRun() { CoUninitialize(); }
  ComRun(const ComRun&) = delete;
  ComRun& operator=(const ComRun&) = delete;
};

// Frees whatever a call left in `value`, be it a string or an object reference, on each way out.
// Copying is off because two copies would free the same content.
struct PlainVariant {
  PlainVariant() { VariantInit(&value); }
  ~PlainVariant() { VariantClear(&value); }
  PlainVariant(const PlainVariant&) = delete;
  PlainVariant& operator=(const PlainVariant&) = delete;
  VARIANT value;
};

// With SHGFI_USEFILEATTRIBUTES the shell goes by the name alone and the file need not exist; with
// 0 it looks at the real file. A failure leaves the zeroed `info`, so the result is empty.
std::wstring TypeName(const std::wstring& path, UINT flags) {
  SHFILEINFOW info = {};
  SHGetFileInfoW(path.c_str(), FILE_ATTRIBUTE_NORMAL, &info, sizeof(info), SHGFI_TYPENAME | flags);
  return info.szTypeName;
}

// Returns an empty string when the value is missing or doesn't fit MAX_PATH characters. The size
// passed is in bytes, not characters.
std::wstring RegistryText(HKEY root, const wchar_t* key, const wchar_t* name) {
  wchar_t text[MAX_PATH] = L"";
  DWORD size = sizeof(text);
  if (RegGetValueW(root, key, name, RRF_RT_REG_SZ, nullptr, text, &size) != ERROR_SUCCESS)
    return {};
  return text;
}

// Leaves out reparse points, so a junction pointing back up the tree can't send PlainTreeFiles
// round in circles.
std::vector<std::wstring> Subfolders(const std::wstring& folder) {
  std::vector<std::wstring> folders;
  PlainList(folder, L"*", [&](const WIN32_FIND_DATAW& entry) {
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
        !(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
      folders.push_back(folder + L"\\" + entry.cFileName);
    }
  });
  return folders;
}

// Appends without clearing, so PlainHistoryFiles can gather several folders in one list. It
// doesn't descend.
void Files(const std::wstring& folder, const wchar_t* mask, std::vector<std::wstring>* files) {
  PlainList(folder, mask, [&](const WIN32_FIND_DATAW& entry) {
    if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
      files->push_back(folder + L"\\" + entry.cFileName);
    }
  });
}

// One member of an automation object: its id, then the call.
HRESULT Invoke(IDispatch* object, const wchar_t* member, WORD flags, VARIANT* arguments, UINT count,
               VARIANT* result) {
  DISPID id = DISPID_UNKNOWN;
  LPOLESTR name = const_cast<LPOLESTR>(member);
  HRESULT status = object->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(status)) return status;
  // Automation expects arguments last to first, with none named here; QuitWord fills its array
  // accordingly.
  DISPPARAMS parameters = {arguments, nullptr, count, 0};
  return object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &parameters, result, nullptr,
                        nullptr);
}

// Returns null when the call fails or yields something other than an object. With arguments, both
// the method and the property flag are set, so either kind of member answers.
RefPtr<IDispatch> GetObject(IDispatch* object, const wchar_t* member, VARIANT* arguments = nullptr,
                            UINT count = 0) {
  PlainVariant result;
  WORD flags = count ? DISPATCH_METHOD | DISPATCH_PROPERTYGET : DISPATCH_PROPERTYGET;
  if (FAILED(Invoke(object, member, flags, arguments, count, &result.value)) ||
      result.value.vt != VT_DISPATCH) {
    return nullptr;
  }
  // `result` releases its own reference on return, so the pointer needs one of its own; Adopt
  // would take over a reference that is about to go.
  return RefPtr<IDispatch>(result.value.pdispVal);
}

RefPtr<IDispatch> Item(IDispatch* files, long index) {
  VARIANT argument = {};
  argument.vt = VT_I4;
  argument.lVal = index;
  return GetObject(files, L"Item", &argument, 1);
}

// Converts the result to a string in place, so numbers work too, and takes the length from the
// BSTR instead of looking for a null.
std::wstring GetText(IDispatch* object, const wchar_t* member) {
  PlainVariant result;
  if (FAILED(Invoke(object, member, DISPATCH_PROPERTYGET, nullptr, 0, &result.value)) ||
      FAILED(VariantChangeType(&result.value, &result.value, 0, VT_BSTR))) {
    return {};
  }
  return std::wstring(result.value.bstrVal, SysStringLen(result.value.bstrVal));
}

// A failure counts as 0, which ends the loops of both callers.
long GetCount(IDispatch* files) {
  PlainVariant result;
  if (FAILED(Invoke(files, L"Count", DISPATCH_PROPERTYGET, nullptr, 0, &result.value)) ||
      FAILED(VariantChangeType(&result.value, &result.value, 0, VT_I4))) {
    return 0;
  }
  return result.value.lVal;
}

// Returns null when Word isn't registered or doesn't start. CoCreateInstance has already counted a
// reference, so it is adopted. The caller must end with QuitWord.
RefPtr<IDispatch> StartWord() {
  CLSID clsid = {};
  IDispatch* word = nullptr;
  if (FAILED(CLSIDFromProgID(L"Word.Application", &clsid)) ||
      FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IDispatch,
                              reinterpret_cast<void**>(&word)))) {
    return nullptr;
  }
  return RefPtr<IDispatch>::Adopt(word);
}

// Quit has three optional parameters, each marked here as left out. As the array runs backwards,
// index 2 is the first one, which says whether to save changes.
void QuitWord(IDispatch* word, bool save) {
  VARIANT arguments[3] = {};
  for (VARIANT& missing : arguments) {
    missing.vt = VT_ERROR;
    missing.scode = DISP_E_PARAMNOTFOUND;
  }
  if (save) {
    arguments[2].vt = VT_BOOL;
    arguments[2].boolVal = VARIANT_TRUE;
  }
  Invoke(word, L"Quit", DISPATCH_METHOD, arguments, 3, nullptr);
}

size_t ReadWordList() {
  RefPtr<IDispatch> word = StartWord();
  if (!word) return 0;
  size_t read = 0;
  if (RefPtr<IDispatch> files = GetObject(word.Get(), L"RecentFiles")) {
    const long count = GetCount(files.Get());
    // Word's collections count from 1, so the last index is `count` itself.
    for (long index = 1; index <= count; ++index) {
      RefPtr<IDispatch> file = Item(files.Get(), index);
      if (!file) break;
      const std::wstring path = GetText(file.Get(), L"Path") +
                                GetText(word.Get(), L"PathSeparator") +
                                GetText(file.Get(), L"Name");
      // The result is dropped: the call is made for its cost, as part of the reading being
      // measured.
      TypeName(path, 0);
      ++read;
    }
  }
  QuitWord(word.Get(), false);
  return read;
}

size_t ClearWordList() {
  RefPtr<IDispatch> word = StartWord();
  if (!word) return 0;
  size_t deleted = 0;
  if (RefPtr<IDispatch> files = GetObject(word.Get(), L"RecentFiles")) {
    // Asks for the count anew and takes item 1, because the others move up after a delete.
    // Stopping at the first failure matters: the count would no longer fall and the loop would not
    // end.
    while (GetCount(files.Get()) > 0) {
      RefPtr<IDispatch> file = Item(files.Get(), 1);
      if (!file || FAILED(Invoke(file.Get(), L"Delete", DISPATCH_METHOD, nullptr, 0, nullptr))) {
        break;
      }
      ++deleted;
    }
  }
  QuitWord(word.Get(), true);
  return deleted;
}

// Hands each string value of the tree below `path` to `take` (key path,
// name, text), then each subkey's, by RegEnumValueW and RegEnumKeyExW.
template <typename Take>
void WalkValues(const std::wstring& path, Take take) {
  ScopedRegKey key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, key.Receive()) != ERROR_SUCCESS) {
    return;
  }
  // These buffers take about 36 KB of stack at each level of the recursion. A value name has at
  // most 16,383 characters, so it fits with its null.
  wchar_t name[16384];
  wchar_t data[2048];
  for (DWORD index = 0;; ++index) {
    // The call overwrites the lengths, so they are set again each turn. One character of `data` is
    // held back: at most 4,094 bytes arrive, which puts the null below at index 2047, the last
    // one.
    DWORD name_length = ARRAYSIZE(name), size = sizeof(data) - sizeof(wchar_t), type = 0;
    LONG status = RegEnumValueW(key.Get(), index, name, &name_length, nullptr, &type,
                                reinterpret_cast<BYTE*>(data), &size);
    if (status == ERROR_NO_MORE_ITEMS) break;
    // A value too big for the buffer is passed over and the enumeration goes on.
    if (status != ERROR_SUCCESS) continue;
    data[size / sizeof(wchar_t)] = L'\0';
    if (type == REG_SZ) take(path, name, data);
  }
  for (DWORD index = 0;; ++index) {
    DWORD name_length = ARRAYSIZE(name);
    if (RegEnumKeyExW(key.Get(), index, name, &name_length, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS) {
      break;
    }
    // `take` is copied on the way down; the callers' lambdas capture by reference, so all levels
    // add to the same total or list.
    WalkValues(path + L"\\" + name, take);
  }
}

}  // namespace

// The buffer starts empty, so a folder the shell can't name gives an empty string.
std::wstring ShellFolderPath(int csidl) {
  wchar_t path[MAX_PATH] = L"";
  SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
  return path;
}

// The mask applies to files only: subfolders are searched whatever their names. `left_out` holds
// bare names, compared with case and at each level of the tree. Found paths are appended.
void PlainTreeFiles(const std::wstring& folder, const wchar_t* mask,
                    const std::vector<std::wstring>& left_out, std::vector<std::wstring>* files) {
  PlainList(folder, mask, [&](const WIN32_FIND_DATAW& entry) {
    if ((entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ||
        std::find(left_out.begin(), left_out.end(), entry.cFileName) != left_out.end()) {
      return;
    }
    files->push_back(folder + L"\\" + entry.cFileName);
  });
  for (const std::wstring& subfolder : Subfolders(folder)) {
    PlainTreeFiles(subfolder, mask, left_out, files);
  }
}

// Loads each shortcut into a fresh shell link object and counts it only if both the load and the
// target lookup succeed.
size_t PlainReadRecentLinks() {
  ComRun com;
  const std::wstring recent = ShellFolderPath(CSIDL_RECENT);
  std::vector<std::wstring> links;
  Files(recent, L"*.lnk", &links);
  size_t read = 0;
  for (const std::wstring& path : links) {
    IShellLinkW* raw = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&raw)))) {
      continue;
    }
    auto link = RefPtr<IShellLinkW>::Adopt(raw);
    IPersistFile* persist = nullptr;
    if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist)))) {
      continue;
    }
    auto file = RefPtr<IPersistFile>::Adopt(persist);
    wchar_t target[MAX_PATH] = L"";
    // GetPath reads what Load has put into the object, so the load comes first; both interfaces
    // belong to the same link.
    if (FAILED(file->Load(path.c_str(), STGM_READ)) ||
        FAILED(link->GetPath(target, MAX_PATH, nullptr, 0))) {
      continue;
    }
    TypeName(target, 0);
    SHFILEINFOW shown = {};
    SHGetFileInfoW(path.c_str(), 0, &shown, sizeof(shown), SHGFI_DISPLAYNAME);
    ++read;
  }
  return read;
}

size_t PlainReadOfficeLists() {
  ComRun com;
  size_t read = 0;
  WalkValues(kOfficeKey, [&](const std::wstring&, const wchar_t*, const wchar_t* text) {
    // Registry text may name a file that is gone or be no path at all, so the type is taken from
    // the name without touching the disk.
    TypeName(text, SHGFI_USEFILEATTRIBUTES);
    ++read;
  });
  return read + ReadWordList();
}

void PlainHistoryFiles(std::vector<std::wstring>* files) {
  const std::wstring lite =
      RegistryText(HKEY_CURRENT_USER, kShellFolders, L"AppData") + L"\\ICQLite\\HistoryDB";
  for (const std::wstring& user : Subfolders(lite)) {
    for (const std::wstring& contact : Subfolders(user)) Files(contact, L"*.*", files);
  }
  const std::wstring pro = RegistryText(HKEY_LOCAL_MACHINE, kIcqPrefs, L"ICQPath") + L"\\2003b";
  for (const std::wstring& user : Subfolders(pro)) Files(user, L"messages*.*", files);
  ScopedRegKey accounts;
  // Returning here skips only the accounts, as this is the last source and the files found so far
  // are already in the list.
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kMsnAccounts, 0, KEY_READ, accounts.Receive()) !=
      ERROR_SUCCESS) {
    return;
  }
  wchar_t account[4096];
  for (DWORD index = 0;; ++index) {
    DWORD length = ARRAYSIZE(account);
    if (RegEnumKeyExW(accounts.Get(), index, account, &length, nullptr, nullptr, nullptr,
                      nullptr) != ERROR_SUCCESS) {
      break;
    }
    const std::wstring log = RegistryText(accounts.Get(), account, L"MessageLogPath");
    // With an empty folder the search would become "\*.x?l", the root of the current drive.
    if (!log.empty()) Files(log, L"*.x?l", files);
  }
}

std::vector<std::wstring> PlainFixedDrives() {
  wchar_t drives[1024] = L"";
  GetLogicalDriveStringsW(ARRAYSIZE(drives), drives);
  std::vector<std::wstring> roots;
  // The buffer holds "C:\", null, "D:\", null and a final null. Each step moves 3 + 1 characters
  // to the next root, and the empty string ends the loop. A failed call leaves the zeroed buffer
  // and so no roots.
  for (const wchar_t* root = drives; *root; root += wcslen(root) + 1) {
    if (GetDriveTypeW(root) == DRIVE_FIXED) roots.emplace_back(root);
  }
  return roots;
}

size_t PlainQueryBins() {
  size_t items = 0;
  for (const std::wstring& root : PlainFixedDrives()) {
    SHQUERYRBINFO info = {};
    // The shell checks the structure's size, so it must be set before the call. A drive whose
    // query fails adds nothing.
    info.cbSize = sizeof(info);
    if (SHQueryRecycleBinW(root.c_str(), &info) == S_OK) {
      items += static_cast<size_t>(info.i64NumItems);
    }
  }
  return items;
}

size_t PlainClearOfficeLists() {
  ComRun com;
  // Deleting while enumerating would skip values: gathered first.
  std::vector<std::pair<std::wstring, std::wstring>> values;
  WalkValues(kOfficeKey, [&](const std::wstring& key, const wchar_t* name, const wchar_t*) {
    values.emplace_back(key, name);
  });
  size_t deleted = 0;
  for (const auto& [key, name] : values) {
    // Adds 1 for a value that is really deleted and 0 otherwise, so the total counts successes,
    // not attempts.
    deleted += RegDeleteKeyValueW(HKEY_CURRENT_USER, key.c_str(), name.c_str()) == ERROR_SUCCESS;
  }
  return deleted + ClearWordList();
}

// Counts the drives whose call returned S_OK, not the items, unlike PlainQueryBins. The flags
// suppress the question, the progress window and the sound, so nothing waits for a user.
size_t PlainEmptyBins() {
  size_t emptied = 0;
  for (const std::wstring& root : PlainFixedDrives()) {
    emptied +=
        SHEmptyRecycleBinW(nullptr, root.c_str(),
                           SHERB_NOCONFIRMATION | SHERB_NOPROGRESSUI | SHERB_NOSOUND) == S_OK;
  }
  return emptied;
}

// For a\b\c without files it removes c, b and a and returns 3; with a file in b only c goes and it
// returns 1. `folder` itself stays.
size_t PlainRemoveEmptySubfolders(const std::wstring& folder) {
  std::vector<std::pair<std::wstring, bool>> subfolders;
  PlainList(folder, L"*", [&](const WIN32_FIND_DATAW& entry) {
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      subfolders.emplace_back(folder + L"\\" + entry.cFileName,
                              (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0);
    }
  });
  size_t removed = 0;
  // Runs after the search is closed, as an open search can keep a folder from being removed.
  for (const auto& [path, link] : subfolders) {
    if (!link) removed += PlainRemoveEmptySubfolders(path);
    // RemoveDirectoryW refuses a folder that still holds something, which is what protects files.
    // On a link it removes the link and leaves the target alone.
    removed += RemoveDirectoryW(path.c_str()) != FALSE;
  }
  return removed;
}
