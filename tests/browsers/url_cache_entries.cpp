/*
 * Commits entries to the user's real WinInet cache for a test and remembers each URL, so that the
 * destructor can delete them. Hosts carry a mark unique to the object, which lets a test tell its
 * own entries from others in the shared cache. The static queries ask WinInet directly and need no
 * tracked entry.
 */
#include "tests/browsers/url_cache_entries.h"

#include <wininet.h>

#include <atomic>

#include "framework/scoped_handle.h"
#include "tests/support/temp_folder.h"
#include "tests/support/url_cache_file.h"

namespace {

// 1 January 2020: the files of a cache in use were written well before an
// erase that changes them.
constexpr FILETIME kWrittenEarlier = {0x69050000u, 0x01D5C036u};

bool SetWriteTime(const wchar_t* path, const FILETIME& written) {
  ScopedHandle file(CreateFileW(path, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  return file.IsValid() && SetFileTime(file.Get(), nullptr, nullptr, &written);
}

}  // namespace

UrlCacheEntries::UrlCacheEntries() {
  // The process id tells apart test programs running at once, and the counter tells apart objects
  // within one. In process 1234 the first object gets qe1234-1.
  static std::atomic<int> counter{0};
  unique_ = L"qe" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter);
}

UrlCacheEntries::~UrlCacheEntries() {
  // An entry the test has already erased makes this call fail, which is harmless, so the result is
  // ignored.
  for (const std::wstring& url : urls_) DeleteUrlCacheEntryW(url.c_str());
}

std::wstring UrlCacheEntries::Host(const std::wstring& name) const {
  return name + L"." + unique_ + L".example";
}

std::wstring UrlCacheEntries::AddFile(const std::wstring& url, const std::string& bytes) {
  wchar_t file[MAX_PATH] = L"";
  // The time is set last because writing the bytes would change it again. Whichever step fails,
  // the file is deleted, as no entry refers to it yet.
  if (!CreateUrlCacheFile(url, bytes.size(), file) || !WriteFileBytes(file, bytes) ||
      !SetWriteTime(file, kWrittenEarlier)) {
    DeleteFileW(file);
    return std::wstring();
  }
  FILETIME zero = {};
  if (!CommitUrlCacheEntryW(url.c_str(), file, zero, zero, NORMAL_CACHE_ENTRY, nullptr, 0, L"htm",
                            nullptr)) {
    DeleteFileW(file);
    return std::wstring();
  }
  urls_.push_back(url);
  return file;
}

bool UrlCacheEntries::AddEntry(const std::wstring& url, DWORD type, const std::wstring& headers) {
  FILETIME zero = {};
  // The commit call takes the headers through a non-const pointer, so it gets a copy.
  std::wstring header_text = headers;
  if (!CommitUrlCacheEntryW(url.c_str(), nullptr, zero, zero, type,
                            headers.empty() ? nullptr : header_text.data(),
                            static_cast<DWORD>(headers.size()), nullptr, nullptr)) {
    return false;
  }
  urls_.push_back(url);
  return true;
}

bool UrlCacheEntries::SetHitsAndAccess(const std::wstring& url, DWORD hits, FILETIME last_access) {
  INTERNET_CACHE_ENTRY_INFOW info = {};
  info.dwStructSize = sizeof(info);
  info.dwHitRate = hits;
  info.LastAccessTime = last_access;
  // The flags name the two fields to take over; the zeroes in the rest of the structure are not
  // applied.
  return SetUrlCacheEntryInfoW(url.c_str(), &info,
                               CACHE_ENTRY_HITRATE_FC | CACHE_ENTRY_ACCTIME_FC) != FALSE;
}

bool UrlCacheEntries::Exists(const std::wstring& url) {
  DWORD size = 0;
  // With no buffer an existing entry is reported as a failure for lack of room, so that error also
  // means the entry is there.
  if (GetUrlCacheEntryInfoW(url.c_str(), nullptr, &size)) return true;
  return GetLastError() == ERROR_INSUFFICIENT_BUFFER;
}

std::wstring UrlCacheEntries::LocalFile(const std::wstring& url) {
  DWORD size = 0;
  // This first call only asks for the size. It stays 0 when there is no such entry.
  GetUrlCacheEntryInfoW(url.c_str(), nullptr, &size);
  if (size == 0) return std::wstring();
  // The structure and the strings it points to share this block, so the path is copied into the
  // returned string before the block is freed.
  std::vector<char> block(size);
  auto* info = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOW*>(block.data());
  if (!GetUrlCacheEntryInfoW(url.c_str(), info, &size) || !info->lpszLocalFileName) {
    return std::wstring();
  }
  return info->lpszLocalFileName;
}
