#pragma once

#include <vector>

#include "cleaners/browsers/domain_entry.h"

// A cleaner's domains in page order: pointers into its map, valid until the
// map is next cleared. Row N of a page is element N-1.
using DomainView = std::vector<CDomainEntry*>;

// Descending orders of the views (unsigned measures).
bool CompareDomainsBySize(const CDomainEntry* a, const CDomainEntry* b);
bool CompareDomainsByCount(const CDomainEntry* a, const CDomainEntry* b);
bool CompareDomainsByHits(const CDomainEntry* a, const CDomainEntry* b);

// Refills the view with every entry of the map, then sorts it with an
// unstable sort, so equal measures come out in no particular order.
void BuildDomainView(CDomainMap& domains, DomainView& view,
                     bool (*order)(const CDomainEntry*, const CDomainEntry*));
