/*
 * Sets the list flag and erase state of each domain in a cleaner's map, using hashed sets of the
 * list names. MarkDomainsForErase and BlackListedFirst read the black-list flag already stored in
 * the entries, so SetDomainListFlags has to run before them.
 */
#include "cleaners/browsers/domain_marking.h"

namespace {

bool IsBlackListed(const CDomainEntry& domain) { return (domain.listFlag & kBlackListed) != 0; }

}  // namespace

void SetDomainListFlags(CDomainMap& domains, const DomainLines& black_list,
                        const DomainLines& white_list, const ListDomainRule& rule) {
  const DomainLineSet black = MakeDomainLineSet(black_list);
  const DomainLineSet white = MakeDomainLineSet(white_list);
  for (auto& [key, domain] : domains) {
    if (HasListedName(black, domain.name, rule)) {
      domain.listFlag = kBlackListed;
    } else {
      domain.listFlag = HasListedName(white, domain.name, rule) ? kWhiteListed : kOnNoList;
    }
  }
}

void MarkDomainsForErase(CDomainMap& domains, const DomainLines& white_list,
                         bool delete_black_listed_only, const ListDomainRule& rule) {
  const DomainLineSet white = MakeDomainLineSet(white_list);
  for (auto& [key, domain] : domains) {
    // Tested before the black-list flag, so a domain on both lists is kept, and its black-list
    // flag is replaced.
    if (HasListedName(white, domain.name, rule)) {
      domain.state = kDomainKeep;
      domain.listFlag = kWhiteListed;
    } else if (IsBlackListed(domain)) {
      domain.state = kDomainToErase;
    } else {
      domain.state = delete_black_listed_only ? kDomainKeep : kDomainToErase;
      domain.listFlag = kOnNoList;
    }
  }
}

std::vector<size_t> BlackListedFirst(const DomainView& view) {
  std::vector<size_t> positions;
  positions.reserve(view.size());
  // Two passes keep view order inside each group: with the second and fourth of four domains
  // black-listed, the result is 2, 4, 1, 3.
  for (bool black_pass : {true, false}) {
    for (size_t at = 0; at < view.size(); ++at) {
      if (IsBlackListed(*view[at]) == black_pass) positions.push_back(at + 1);
    }
  }
  return positions;
}
