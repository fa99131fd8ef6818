/*
 * Fills a vector with pointers to a map's entries and sorts it by a chosen measure, largest first.
 * The comparisons are strict because std::sort needs equal entries to compare false both ways.
 */
#include "cleaners/browsers/domain_view.h"

#include <algorithm>

bool CompareDomainsBySize(const CDomainEntry* a, const CDomainEntry* b) {
  return a->size > b->size;
}

bool CompareDomainsByCount(const CDomainEntry* a, const CDomainEntry* b) {
  // Compared as unsigned, a count of -1 would rank as 4294967295, ahead of the others.
  return static_cast<uint32_t>(a->count) > static_cast<uint32_t>(b->count);
}

bool CompareDomainsByHits(const CDomainEntry* a, const CDomainEntry* b) {
  return static_cast<uint32_t>(a->hits) > static_cast<uint32_t>(b->hits);
}

void BuildDomainView(CDomainMap& domains, DomainView& view,
                     bool (*order)(const CDomainEntry*, const CDomainEntry*)) {
  view.resize(domains.size());
  size_t at = 0;
  for (auto& [key, entry] : domains) view[at++] = &entry;
  std::sort(view.begin(), view.end(), order);
}
