#pragma once

#include <windows.h>
#include <wininet.h>

#include <string>

// The platform's URL cache enumeration alone: calls `visit` with every entry
// whose container matches the pattern (null: every container) and returns
// how many there were.
template <typename Visit>
int WalkUrlCache(const wchar_t* pattern, Visit visit) {
  std::string block(65536, '\0');
  auto* entry = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOW*>(block.data());
  DWORD length = static_cast<DWORD>(block.size());
  HANDLE find = FindFirstUrlCacheEntryW(pattern, entry, &length);
  if (!find) return 0;
  int count = 0;
  for (;;) {
    ++count;
    visit(*entry);
    for (;;) {
      length = static_cast<DWORD>(block.size());
      if (FindNextUrlCacheEntryW(find, entry, &length)) break;
      if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
        FindCloseUrlCache(find);
        return count;
      }
      block.resize(length + 1024);
      entry = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOW*>(block.data());
    }
  }
}

inline int CountUrlCache(const wchar_t* pattern) {
  return WalkUrlCache(pattern, [](const INTERNET_CACHE_ENTRY_INFOW&) {});
}
