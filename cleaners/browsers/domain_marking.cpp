#include "cleaners/browsers/domain_marking.h"

#include <string_view>
#include <unordered_set>

namespace {

using LineSet = std::unordered_set<std::wstring_view>;

LineSet MakeLineSet(const DomainLines& lines) {
  LineSet set(lines.size());
  for (const std::wstring& line : lines) set.insert(line);
  return set;
}

bool IsBlackListed(const CDomainEntry& domain) { return (domain.listFlag & kBlackListed) != 0; }

}  // namespace

void SetDomainListFlags(CDomainMap& domains, const DomainLines& black_list,
                        const DomainLines& white_list) {
  const LineSet black = MakeLineSet(black_list);
  const LineSet white = MakeLineSet(white_list);
  for (auto& [key, domain] : domains) {
    if (black.count(domain.name)) {
      domain.listFlag = kBlackListed;
    } else {
      domain.listFlag = white.count(domain.name) ? kWhiteListed : kOnNoList;
    }
  }
}

void MarkDomainsForErase(CDomainMap& domains, const DomainLines& white_list,
                         bool delete_black_listed_only) {
  const LineSet white = MakeLineSet(white_list);
  for (auto& [key, domain] : domains) {
    if (white.count(domain.name)) {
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
  for (bool black_pass : {true, false}) {
    for (size_t at = 0; at < view.size(); ++at) {
      if (IsBlackListed(*view[at]) == black_pass) positions.push_back(at + 1);
    }
  }
  return positions;
}
