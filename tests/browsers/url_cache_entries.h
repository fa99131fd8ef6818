#pragma once

#include <windows.h>

#include <string>
#include <vector>

// URL cache entries committed by one test through WinInet, each under a
// domain of the test's own, and deleted again at the end of the test.
class UrlCacheEntries {
 public:
  UrlCacheEntries();
  ~UrlCacheEntries();
  UrlCacheEntries(const UrlCacheEntries&) = delete;
  UrlCacheEntries& operator=(const UrlCacheEntries&) = delete;

  // "<name>.<unique>.example": a host no other test uses.
  std::wstring Host(const std::wstring& name) const;

  // A content entry with a local file of these bytes; its file's path, or
  // empty on failure.
  std::wstring AddFile(const std::wstring& url, const std::string& bytes);
  // An entry without a local file ("Cookie:", "Visited:" or content).
  bool AddEntry(const std::wstring& url, DWORD type, const std::wstring& headers = L"");
  bool SetHitsAndAccess(const std::wstring& url, DWORD hits, FILETIME last_access);
  // An entry made some other way, deleted with the others.
  void Track(const std::wstring& url) { urls_.push_back(url); }

  static bool Exists(const std::wstring& url);
  // The entry's local file, or empty when it has none or is not there.
  static std::wstring LocalFile(const std::wstring& url);

 private:
  std::wstring unique_;
  std::vector<std::wstring> urls_;
};
