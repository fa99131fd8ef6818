#include "cleaners/browsers/domain_view.h"

#include <algorithm>

bool CompareDomainsBySize(const CDomainEntry* a, const CDomainEntry* b) {
  return a->size > b->size;
}

void BuildDomainView(CDomainMap& domains, DomainView& view,
                     bool (*order)(const CDomainEntry*, const CDomainEntry*)) {
  view.resize(domains.size());
  size_t at = 0;
  for (auto& [key, entry] : domains) view[at++] = &entry;
  std::sort(view.begin(), view.end(), order);
}
