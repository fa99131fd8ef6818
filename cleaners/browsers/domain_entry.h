#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "cleaners/browsers/file_time.h"

// One URL cache entry of a domain.
struct UrlItem {
  int32_t type = 0;
  std::wstring url;        // deletes the entry
  std::wstring localFile;  // empty when the entry has none
  uint32_t size = 0;
};

// Erase states of a domain.
enum DomainState {
  kDomainKeep = 0,
  kDomainToErase = 1,
  kDomainFailed = 2,
  kDomainErased = 3,
};

// How a domain stands to the web domain lists.
enum DomainListFlag {
  kOnNoList = 0,
  kBlackListed = 1,
  kWhiteListed = 2,
};

// The traces of one cleaner grouped under one domain key.
struct CDomainEntry {
  int32_t state = kDomainKeep;
  std::wstring name;
  int32_t count = 0;
  int32_t hits = 0;
  uint32_t size = 0;  // wraps modulo 2^32
  FILETIME lastAccess = {0, 0};
  std::vector<UrlItem> items;
  int32_t listFlag = kOnNoList;

  void AddItem(int32_t type, const std::wstring& url, const std::wstring& local_file, uint32_t size,
               int32_t hits);
};

// Domain key to entry, in ordinal order of the keys' code units.
class CDomainMap : public std::map<std::wstring, CDomainEntry> {
 public:
  // Keys of a drive letter ("C:") and "system" in any case are not domains.
  void AddItem(const std::wstring& domain, int32_t type, const std::wstring& url,
               const std::wstring& local_file, uint32_t size, int32_t hits,
               const FILETIME& last_access);
};
