/*
 * Switches cleaners on or off in the registry and fills, lists and clears a small set of WinInet
 * cookies and history visits. RunIECookiesProbeCommand chooses the helper, and each run is a
 * process of its own, so the state lives in the registry and the URL cache alone. The suffix ties
 * the runs together: Fill puts it into its host names, and Left and Remove find entries by it, so
 * it must be the same in all three and occur in no other entry.
 */
#include "tests/e2e/app/probe_iecookies.h"

#include <windows.h>

#include <wininet.h>

#include <cstdio>
#include <cwchar>
#include <vector>

namespace {

constexpr wchar_t kPluginsKey[] = L"SOFTWARE\\QuentorEraser\\Plugins";
// A cookie without an expiry date would end with this process, before another run could list it.
constexpr wchar_t kKeptUntil2037[] = L"id=1; expires=Thu, 31 Dec 2037 23:00:00 GMT";

int Fail(const char* what) {
  std::printf("%s\n", what);
  return 2;
}

int SetPlugins(int count, wchar_t** settings) {
  for (int i = 0; i < count; ++i) {
    std::wstring setting = settings[i];
    size_t equals = setting.find(L'=');
    if (equals == std::wstring::npos) return Fail("usage: plugins ID=0|1...");
    // Only the exact text "1" switches on: "IECookies=1" writes 1 to IECookies, "IECookies=yes"
    // writes 0. Settings ahead of a malformed one have already been written when the usage message
    // appears.
    DWORD on = setting.substr(equals + 1) == L"1" ? 1 : 0;
    if (RegSetKeyValueW(HKEY_LOCAL_MACHINE, kPluginsKey, setting.substr(0, equals).c_str(),
                        REG_DWORD, &on, sizeof(on)) != ERROR_SUCCESS) {
      return Fail("could not write");
    }
  }
  std::printf("set\n");
  return 0;
}

bool Visit(const std::wstring& host, const wchar_t* page, DWORD hits) {
  std::wstring url = L"Visited: user@http://" + host + L"/" + page;
  FILETIME zero = {};
  if (!CommitUrlCacheEntryW(url.c_str(), nullptr, zero, zero, URLHISTORY_CACHE_ENTRY, nullptr, 0,
                            nullptr, nullptr)) {
    return false;
  }
  // Committing an entry takes no hit count, so it is set in a second step.
  INTERNET_CACHE_ENTRY_INFOW info = {};
  info.dwStructSize = sizeof(info);
  info.dwHitRate = hits;
  GetSystemTimeAsFileTime(&info.LastAccessTime);
  // The flags name the two fields to take over; the zeros in the rest of the structure are
  // ignored.
  return SetUrlCacheEntryInfoW(url.c_str(), &info,
                               CACHE_ENTRY_HITRATE_FC | CACHE_ENTRY_ACCTIME_FC) != FALSE;
}

int Fill(const std::wstring& suffix) {
  bool filled = true;
  for (const wchar_t* host : {L"kept.", L"gone."}) {
    std::wstring url = L"http://www." + std::wstring(host) + suffix + L"/";
    // The call stands before "&& filled" so that one failure does not skip the entries after it.
    filled = InternetSetCookieW(url.c_str(), nullptr, kKeptUntil2037) && filled;
  }
  // Two pages of one host with 3 and 2 hits: 5 for the host, though no single page has more than
  // 3. The rare host has 1 in all.
  filled = Visit(L"often." + suffix, L"a.htm", 3) && filled;
  filled = Visit(L"often." + suffix, L"b.htm", 2) && filled;
  filled = Visit(L"rare." + suffix, L"", 1) && filled;
  if (!filled) return Fail("could not fill");
  std::printf("filled\n");
  return 0;
}

// The source URLs of the cache's entries of one kind that mention the suffix.
std::vector<std::wstring> Entries(const wchar_t* pattern, const std::wstring& suffix) {
  std::vector<std::wstring> urls;
  std::vector<char> buffer(4096);
  HANDLE find = nullptr;
  for (;;) {
    auto* entry = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOW*>(buffer.data());
    DWORD size = static_cast<DWORD>(buffer.size());
    // Until a search is open, each pass tries to open one, so a first entry too big for the buffer
    // is asked for again after the buffer has grown.
    bool got = find ? FindNextUrlCacheEntryW(find, entry, &size) != FALSE
                    : (find = FindFirstUrlCacheEntryW(pattern, entry, &size)) != nullptr;
    if (got) {
      if (wcsstr(entry->lpszSourceUrlName, suffix.c_str())) {
        urls.emplace_back(entry->lpszSourceUrlName);
      }
    } else if (GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
      buffer.resize(size);
    } else {
      break;
    }
  }
  // Closed before returning, so Remove deletes from a finished list and not under an open search.
  if (find) FindCloseUrlCache(find);
  return urls;
}

int Left(const std::wstring& suffix) {
  std::printf("{\"cookies\":[");
  const char* separator = "";
  for (const std::wstring& url : Entries(L"Cookie:", suffix)) {
    size_t at = url.find(L'@');
    std::printf("%s\"%ls\"", separator, url.substr(at + 1).c_str());
    separator = ",";
  }
  std::printf("],\"visited\":%zu}\n", Entries(L"Visited:", suffix).size());
  return 0;
}

int Remove(const std::wstring& suffix) {
  int removed = 0;
  for (const wchar_t* pattern : {L"Cookie:", L"Visited:"}) {
    for (const std::wstring& url : Entries(pattern, suffix)) {
      removed += DeleteUrlCacheEntryW(url.c_str()) ? 1 : 0;
    }
  }
  std::printf("%d\n", removed);
  return 0;
}

}  // namespace

// True means the command was taken, even if it failed; the outcome is in exit_code, which stays
// untouched on false.
bool RunIECookiesProbeCommand(const std::wstring& command, int argc, wchar_t** argv,
                              int* exit_code) {
  if (command == L"plugins") {
    *exit_code = SetPlugins(argc - 2, argv + 2);
  } else if (command == L"iec-fill" && argc > 2) {
    *exit_code = Fill(argv[2]);
  } else if (command == L"iec-left" && argc > 2) {
    *exit_code = Left(argv[2]);
  } else if (command == L"iec-remove" && argc > 2) {
    *exit_code = Remove(argv[2]);
  } else {
    return false;
  }
  return true;
}
