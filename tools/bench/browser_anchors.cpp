/*
 * Does by direct system calls what the browser cleaners do, so that a benchmark can time both on
 * the same data. For the URL cache, a walk collects an ErasePlan, whose files are then overwritten
 * and whose entries are deleted; the plan has to be made first, since the file names come from the
 * entries. The form data lies in registry keys with restricted access, which are opened up for the
 * length of one call. The last functions find profile folders and the files in them.
 */
#include "tools/bench/browser_anchors.h"

#include <windows.h>

#include <sddl.h>
#include <shlobj.h>

#include <algorithm>

#include "cleaners/browsers/ie_form_data.h"
#include "tests/services/key_locks.h"
#include "tools/bench/plain_files.h"
#include "tools/bench/url_cache_walk.h"

namespace {

bool IsContent(DWORD type) { return (type & (COOKIE_CACHE_ENTRY | URLHISTORY_CACHE_ENTRY)) == 0; }

// The entries of the kind: the content walk sees every container.
template <typename Visit>
int WalkKind(const wchar_t* pattern, Visit visit) {
  int count = 0;
  WalkUrlCache(pattern, [&](const INTERNET_CACHE_ENTRY_INFOW& entry) {
    // A null pattern also brings in cookie and history entries, which must not be counted as
    // content.
    if (pattern || IsContent(entry.CacheEntryType)) {
      ++count;
      visit(entry);
    }
  });
  return count;
}

HANDLE CreateOpen(const std::wstring& path, DWORD disposition) {
  // Share mode 0 makes the open fail while anyone else has the file open. The invalid handle may
  // go straight to WriteFlushed, which answers false.
  return CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, disposition, 0, nullptr);
}

// The file's own size, or the given one, of the bytes over and over, flushed.
bool WriteFlushed(HANDLE file, const std::string& bytes, long long size) {
  // Takes over the handle and closes it on every path past this check.
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER length = {};
  if (size < 0 && GetFileSizeEx(file, &length)) size = length.QuadPart;
  bool written = true;
  for (long long done = 0; written && done < size;) {
    // The last part is cut to what is left: 150,000 bytes from a 65,536-byte buffer go out as
    // 65,536, 65,536 and 18,928. The buffer must not be empty, or the loop would not advance.
    DWORD part = static_cast<DWORD>(std::min<long long>(size - done, bytes.size()));
    DWORD wrote = 0;
    written = WriteFile(file, bytes.data(), part, &wrote, nullptr) && wrote == part;
    done += part;
  }
  // The flush stands first in the condition so that it runs even after a failed write.
  written = FlushFileBuffers(file) && written;
  CloseHandle(file);
  return written;
}

void DeleteBelow(const std::wstring& folder) {
  PlainList(folder, L"*", [&](const WIN32_FIND_DATAW& found) {
    std::wstring path = folder + L"\\" + found.cFileName;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      // Contents go first, because RemoveDirectoryW takes only an empty folder. A file that cannot
      // be deleted therefore keeps its parent folders too.
      DeleteBelow(path);
      RemoveDirectoryW(path.c_str());
    } else {
      DeleteFileW(path.c_str());
    }
  });
}

std::vector<std::wstring> Subfolders(const std::wstring& folder) {
  std::vector<std::wstring> folders;
  PlainList(folder, L"*", [&](const WIN32_FIND_DATAW& found) {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      folders.push_back(folder + L"\\" + found.cFileName);
    }
  });
  return folders;
}

std::wstring NetscapeText(const wchar_t* key, const wchar_t* value) {
  wchar_t text[MAX_PATH] = L"";
  DWORD size = sizeof(text);
  std::wstring path = std::wstring(L"Software\\Netscape\\Netscape Navigator\\") + key;
  // Nonzero is failure: a missing value, one that is not REG_SZ or one too long for the buffer all
  // give an empty string.
  if (RegGetValueW(HKEY_CURRENT_USER, path.c_str(), value, RRF_RT_REG_SZ, nullptr, text, &size)) {
    return {};
  }
  return text;
}

// Each key opened up for the user and the system while this lives.
class PlainKeyAccess {
 public:
  PlainKeyAccess() {
    // Two entries allowing full key access, for the user and for the local system, both inherited
    // by subkeys.
    std::wstring sddl = L"D:(A;CI;KA;;;" + UserSidText() + L")(A;CI;KA;;;SY)";
    ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &open_,
                                                         nullptr);
  }
  ~PlainKeyAccess() {
    // Newest first, so a key taken twice ends with the list it had originally. A key deleted in
    // the meantime no longer opens and is passed over.
    for (auto saved = saved_.rbegin(); saved != saved_.rend(); ++saved) {
      HKEY key = nullptr;
      if (RegOpenKeyExW(HKEY_CURRENT_USER, saved->first.c_str(), 0, WRITE_DAC, &key)) continue;
      RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, saved->second.data());
      RegCloseKey(key);
    }
    LocalFree(open_);
  }
  PlainKeyAccess(const PlainKeyAccess&) = delete;
  PlainKeyAccess& operator=(const PlainKeyAccess&) = delete;

  void Take(const std::wstring& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, READ_CONTROL | WRITE_DAC, &key)) return;
    // A security descriptor of more than 4096 bytes makes the read fail, and the key is then left
    // as it was.
    std::vector<BYTE> saved(4096);
    DWORD size = static_cast<DWORD>(saved.size());
    // The registry calls return 0 for success. The old list is remembered only once the new one is
    // in place, so the destructor puts back just what was changed.
    if (!RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, saved.data(), &size) &&
        !RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, open_)) {
      saved_.emplace_back(path, std::move(saved));
    }
    RegCloseKey(key);
  }
  void TakeTree(const std::wstring& path) {
    // The key itself comes before its subkeys, since its old list may deny the read access that
    // listing them needs.
    Take(path);
    for (const std::wstring& name : SubkeyNames(path)) TakeTree(path + L"\\" + name);
  }
  static std::vector<std::wstring> SubkeyNames(const std::wstring& path) {
    std::vector<std::wstring> names;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key)) return names;
    wchar_t name[261];
    // Goes in as the buffer's size and comes back as the name's length without the null, so it is
    // reset for each name.
    DWORD length = 261;
    for (DWORD index = 0;
         !RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
         ++index, length = 261) {
      names.emplace_back(name, length);
    }
    RegCloseKey(key);
    return names;
  }

 private:
  PSECURITY_DESCRIPTOR open_ = nullptr;
  // Key paths with their original access lists, in the order taken.
  std::vector<std::pair<std::wstring, std::vector<BYTE>>> saved_;
};

// As the cleaner needs: the top key, its data key and the type key's tree.
void TakeFormKeys(PlainKeyAccess& access, const std::wstring& user) {
  access.Take(ProtectedStorageKey(user));
  access.Take(ProtectedStorageKey(user) + L"\\Data");
  access.TakeTree(FormDataTypeKey(user));
}

}  // namespace

int PlainUrlCacheScan(const wchar_t* pattern) {
  return WalkKind(pattern, [](const INTERNET_CACHE_ENTRY_INFOW&) {});
}

ErasePlan UrlCachePlan(const wchar_t* pattern) {
  ErasePlan plan;
  WalkKind(pattern, [&](const INTERNET_CACHE_ENTRY_INFOW& entry) {
    plan.urls.emplace_back(entry.lpszSourceUrlName);
    // An entry without a local file, or whose file is gone, still has its URL in the plan, so
    // there can be fewer files than URLs.
    if (entry.lpszLocalFileName &&
        GetFileAttributesW(entry.lpszLocalFileName) != INVALID_FILE_ATTRIBUTES) {
      plan.files.push_back({entry.lpszLocalFileName});
    }
  });
  return plan;
}

int PlainUrlCacheDelete(const ErasePlan& plan, const std::wstring& folder) {
  int deleted = 0;
  for (const std::wstring& url : plan.urls) deleted += DeleteUrlCacheEntryW(url.c_str()) ? 1 : 0;
  // The check matters: below an empty folder name the paths would begin with a backslash and mean
  // the root of the current drive. What is deleted here is not counted in the result.
  if (!folder.empty()) DeleteBelow(folder);
  return deleted;
}

int PlainFileErase(const ErasePlan& plan) {
  std::string bytes(65536, '\0');
  // One random block is made once and reused for all the files.
  for (char& byte : bytes) byte = static_cast<char>(rand());
  int erased = 0;
  for (const ErasePlan::File& file : plan.files) {
    std::wstring target = file.path;
    // The new bytes are flushed before anything else, then the old file gets a second name, and
    // only then does the move replace the first. Without the link, the move would drop the old
    // bytes' name before they could be overwritten. A length of 0 still counts as a rewrite and
    // leaves an empty file at the path.
    if (file.rewritten >= 0) {
      target = file.path + L".plain-old";
      std::wstring fresh = file.path + L".plain-new";
      if (!WriteFlushed(CreateOpen(fresh, CREATE_NEW), bytes, file.rewritten) ||
          !CreateHardLinkW(target.c_str(), file.path.c_str(), nullptr) ||
          !MoveFileExW(fresh.c_str(), file.path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        continue;
      }
    }
    // OPEN_EXISTING keeps the old length, which -1 then asks to have overwritten in full; creating
    // the file anew would cut it to nothing first. A file that could not be overwritten is not
    // deleted.
    if (WriteFlushed(CreateOpen(target, OPEN_EXISTING), bytes, -1)) {
      erased += DeleteFileW(target.c_str()) ? 1 : 0;
    }
  }
  return erased;
}

int PlainFormsScan() {
  const std::wstring user = UserSidText();
  // Has to live until the subkeys are listed, as its destructor restores the old access.
  PlainKeyAccess access;
  TakeFormKeys(access, user);
  return static_cast<int>(PlainKeyAccess::SubkeyNames(FormDataItemKey(user)).size());
}

int PlainFormsDelete() {
  const std::wstring user = UserSidText();
  PlainKeyAccess access;
  TakeFormKeys(access, user);
  // Gives 1 or 0, not a number of items. Once the type key is deleted, the destructor restores
  // only the keys above it.
  return RegDeleteTreeW(HKEY_CURRENT_USER, FormDataTypeKey(user).c_str()) == ERROR_SUCCESS &&
         RegDeleteKeyW(HKEY_CURRENT_USER, FormDataTypeKey(user).c_str()) == ERROR_SUCCESS;
}

std::vector<std::wstring> PlainProfiles(bool firefox) {
  std::vector<std::wstring> profiles;
  wchar_t app_data[MAX_PATH] = L"";
  if (!SHGetSpecialFolderPathW(nullptr, app_data, CSIDL_APPDATA, FALSE)) return profiles;
  for (const std::wstring& profile : Subfolders(std::wstring(app_data) + L"\\Mozilla\\Profiles")) {
    // These profiles lie two levels down, in a folder inside each named one; the Firefox ones
    // below lie one level down.
    for (const std::wstring& folder : Subfolders(profile)) profiles.push_back(folder + L"\\");
  }
  if (firefox) {
    for (const std::wstring& folder :
         Subfolders(std::wstring(app_data) + L"\\Mozilla\\Firefox\\Profiles")) {
      profiles.push_back(folder + L"\\");
    }
  }
  std::wstring install = NetscapeText(L"Main", L"Install Directory");
  std::wstring user = NetscapeText(L"biff", L"CurrentUser");
  size_t slash = install.rfind(L'\\');
  if (slash != std::wstring::npos && !user.empty()) {
    // The last part of the install path is replaced: C:\Netscape\Communicator and user joe give
    // C:\Netscape\Users\joe\.
    profiles.push_back(install.substr(0, slash) + L"\\Users\\" + user + L"\\");
  }
  return profiles;
}

std::vector<std::wstring> FilesIn(const std::wstring& folder) {
  std::vector<std::wstring> files;
  PlainList(folder, L"*", [&](const WIN32_FIND_DATAW& found) {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
      files.push_back(folder + L"\\" + found.cFileName);
    }
  });
  return files;
}

std::wstring PrefFile(const std::wstring& profile, const std::string& prefs, const char* name) {
  size_t at = prefs.find(name);
  if (at == std::string::npos) return {};
  // Takes the first quoted text after the comma that follows the name: in ("name", "123.s") that
  // is 123.s. A missing comma or quote carries npos through to the check below.
  size_t open = prefs.find('"', prefs.find(',', at));
  size_t close = open == std::string::npos ? open : prefs.find('"', open + 1);
  if (close == std::string::npos) return {};
  std::string file = prefs.substr(open + 1, close - open - 1);
  // A value with a separator or drive colon is refused, so the result names a file directly in the
  // profile folder.
  if (file.find_first_of("\\/:") != std::string::npos) return {};
  return profile + std::wstring(file.begin(), file.end());
}
