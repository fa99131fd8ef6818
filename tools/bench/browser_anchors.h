#pragma once

#include <string>
#include <vector>

// The platform's own plain calls on the browsers' data, as anchors for the
// cleaners' scans and erases. Each scan returns how many items it read.

// What an anchor's erase finds by plain calls: the files it overwrites and
// deletes (with the length of its new bytes where it is rewritten, or -1) and
// the URL cache entries it deletes.
struct ErasePlan {
  struct File {
    std::wstring path;
    long long rewritten = -1;
  };
  std::vector<File> files;
  std::vector<std::wstring> urls;
};

// URL cache entries of one kind ("Visited:", "Cookie:", or null for the
// content entries) read by the enumeration alone.
int PlainUrlCacheScan(const wchar_t* pattern);
// Those entries, with their local files that are there.
ErasePlan UrlCachePlan(const wchar_t* pattern);
// Deletes the plan's entries by DeleteUrlCacheEntryW; with a folder, then
// every file left below it and every subfolder that ends up empty.
int PlainUrlCacheDelete(const ErasePlan& plan, const std::wstring& folder);
// Overwrites each of the plan's files with random bytes, one flush each, and
// deletes it, by CreateFileW, WriteFile, FlushFileBuffers and DeleteFileW. A
// file to be rewritten gets its new bytes in a new file first, flushed and
// moved over it, while its old bytes are kept by a second name for the erase.
int PlainFileErase(const ErasePlan& plan);

// The AutoComplete keys opened up for the user by plain security calls,
// listed (or the type key deleted), and their lists put back.
int PlainFormsScan();
int PlainFormsDelete();

// The Mozilla, Firefox (when asked) and Netscape 4 profile folders, each
// ending in a backslash, found by plain folder and registry calls.
std::vector<std::wstring> PlainProfiles(bool firefox);
// The files directly in a folder, by FindFirstFileExW.
std::vector<std::wstring> FilesIn(const std::wstring& folder);
// The profile file a preference line names ("name", "file"), or empty.
std::wstring PrefFile(const std::wstring& profile, const std::string& prefs, const char* name);
