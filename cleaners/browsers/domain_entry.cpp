/*
 * Groups cache items by domain key and keeps running totals for each group. The map filters the
 * key, finds or creates the entry and updates its latest access time, then the entry stores the
 * item and adds to its counters.
 */
#include "cleaners/browsers/domain_entry.h"

#include <cwctype>

namespace {

bool IsSystemKey(const std::wstring& domain) {
  static constexpr wchar_t kSystem[] = L"system";
  if (domain.size() != 6) return false;
  for (size_t i = 0; i < 6; ++i) {
    if (static_cast<wchar_t>(std::towlower(domain[i])) != kSystem[i]) return false;
  }
  return true;
}

// Counters grow as unsigned 32-bit numbers do, without overflowing a signed one.
int32_t AddWrapping(int32_t total, int32_t amount) {
  // Adding as unsigned avoids signed overflow, which is undefined: 2147483647 plus 1 becomes
  // -2147483648.
  return static_cast<int32_t>(static_cast<uint32_t>(total) + static_cast<uint32_t>(amount));
}

}  // namespace

void CDomainEntry::AddItem(int32_t type, const std::wstring& url, const std::wstring& local_file,
                           uint32_t item_size, int32_t item_hits) {
  items.push_back({type, url, local_file, item_size});
  count = AddWrapping(count, 1);
  hits = AddWrapping(hits, item_hits);
  size += item_size;
}

void CDomainMap::AddItem(const std::wstring& domain, int32_t type, const std::wstring& url,
                         const std::wstring& local_file, uint32_t size, int32_t hits,
                         const FILETIME& last_access) {
  // Tests only the second character for the colon, so longer keys such as "C:x" are dropped as
  // well.
  if ((domain.size() >= 2 && domain[1] == L':') || IsSystemKey(domain)) return;
  auto [at, inserted] = try_emplace(domain);
  CDomainEntry& entry = at->second;
  if (inserted) entry.name = domain;
  // The time only moves forward, so items may arrive in any order.
  if (FileTimeValue(entry.lastAccess) < FileTimeValue(last_access)) entry.lastAccess = last_access;
  entry.AddItem(type, url, local_file, size, hits);
}
