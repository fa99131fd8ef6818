#pragma once

#include <cstddef>
#include <vector>

#include "cleaners/browsers/domain_lines.h"
#include "cleaners/browsers/domain_view.h"

// How each domain stands to the lists (the names of their lines), by
// membership whatever the order of the lines, each name compared in the form
// `rule` gives: black-listed (a domain on both lists too), else white-listed,
// else on neither.
void SetDomainListFlags(CDomainMap& domains, const DomainLines& black_list,
                        const DomainLines& white_list,
                        const ListDomainRule& rule = AsciiListDomain);

// The erase marking of the cookie cleaners: a white-listed domain is kept
// (flag white-listed); a black-listed one, as last flagged, is erased; any
// other is kept only with `delete_black_listed_only`, its flag cleared.
void MarkDomainsForErase(CDomainMap& domains, const DomainLines& white_list,
                         bool delete_black_listed_only,
                         const ListDomainRule& rule = AsciiListDomain);

// The view positions (1 for the first element) in page order: black-listed
// domains first, then the others, each in view order.
std::vector<size_t> BlackListedFirst(const DomainView& view);
