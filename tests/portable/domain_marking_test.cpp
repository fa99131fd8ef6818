/*
 * Checks how domains are matched against the black and white lists and then chosen for erasing.
 * SetDomainListFlags must run first, because MarkDomainsForErase starts from the flags it leaves
 * and lets the white list overrule them. The comparisons and the black-listed-first order decide
 * how the results are shown.
 */
#include "cleaners/browsers/domain_marking.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Each distinct name becomes one entry with a count of 1 and no size or hits.
CDomainMap Domains(std::initializer_list<const wchar_t*> names) {
  CDomainMap domains;
  for (const wchar_t* name : names) domains.AddItem(name, 1, L"u", L"", 0, 0, FILETIME{});
  return domains;
}

// Out of order on purpose: membership must not depend on the lines' order.
const DomainLines kBlack = {L"z-both.com", L"black.com"};
const DomainLines kWhite = {L"white.com", L"z-both.com"};

// A name on both lists is flagged black by the scan, then marking turns the flag white and keeps
// the domain. A name on neither list is erased only when the option to delete black-listed domains
// alone is off.
TEST(DomainMarking, ListFlagsAndEraseMarkingForEachListAndOption) {
  struct Case {
    const wchar_t* name;
    bool delete_black_listed_only;
    int flag_after_scan;
    int state;
    int flag_after_marking;
  };
  const Case cases[] = {
      {L"black.com", true, kBlackListed, kDomainToErase, kBlackListed},
      {L"black.com", false, kBlackListed, kDomainToErase, kBlackListed},
      {L"white.com", true, kWhiteListed, kDomainKeep, kWhiteListed},
      {L"white.com", false, kWhiteListed, kDomainKeep, kWhiteListed},
      {L"z-both.com", true, kBlackListed, kDomainKeep, kWhiteListed},
      {L"z-both.com", false, kBlackListed, kDomainKeep, kWhiteListed},
      {L"neither.com", true, kOnNoList, kDomainKeep, kOnNoList},
      {L"neither.com", false, kOnNoList, kDomainToErase, kOnNoList},
  };
  for (const Case& c : cases) {
    CDomainMap domains = Domains({c.name});
    // This refers to the entry inside the map, so it shows the changes of both steps below.
    CDomainEntry& domain = domains.begin()->second;
    SetDomainListFlags(domains, kBlack, kWhite);
    EXPECT_EQ(domain.listFlag, c.flag_after_scan) << c.name;
    MarkDomainsForErase(domains, kWhite, c.delete_black_listed_only);
    EXPECT_EQ(domain.state, c.state) << c.name << " " << c.delete_black_listed_only;
    EXPECT_EQ(domain.listFlag, c.flag_after_marking) << c.name << " " << c.delete_black_listed_only;
  }
}

TEST(DomainMarking, ListedNamesMatchWithoutRegardToCase) {
  const DomainLines black = {L"Ads.Example"};
  const DomainLines white = {L"Mail.Example.org"};
  CDomainMap domains = Domains({L"mail.example.org", L"ADS.example", L"other.example"});
  SetDomainListFlags(domains, black, white);
  EXPECT_EQ(domains.at(L"mail.example.org").listFlag, kWhiteListed);
  EXPECT_EQ(domains.at(L"ADS.example").listFlag, kBlackListed);
  MarkDomainsForErase(domains, white, false);
  EXPECT_EQ(domains.at(L"mail.example.org").state, kDomainKeep);
  EXPECT_EQ(domains.at(L"ADS.example").state, kDomainToErase);
  EXPECT_EQ(domains.at(L"other.example").state, kDomainToErase);
}

// Positions count from 1. By name the view is a, black, c, z-both; numbers 2 and 4 carry the black
// flag and come first, then 1 and 3, each group in view order. z-both still counts as black
// because marking has not run.
TEST(DomainMarking, BlackListedRowsComeFirstWithTheirViewPositions) {
  CDomainMap domains = Domains({L"a.com", L"black.com", L"c.com", L"z-both.com"});
  SetDomainListFlags(domains, kBlack, kWhite);
  DomainView view;
  BuildDomainView(domains, view, &CompareDomainsByCount);
  // The counts are all equal, so sorting by count promises no order; sorting by name makes the
  // positions predictable.
  std::sort(view.begin(), view.end(),
            [](const CDomainEntry* a, const CDomainEntry* b) { return a->name < b->name; });
  EXPECT_EQ(BlackListedFirst(view), (std::vector<size_t>{2, 4, 1, 3}));
  EXPECT_TRUE(BlackListedFirst(DomainView()).empty());
}

TEST(DomainMarking, CountsAndHitsCompareUnsignedLargestFirst) {
  const struct {
    int32_t CDomainEntry::*measure;
    bool (*compare)(const CDomainEntry*, const CDomainEntry*);
  } orders[] = {{&CDomainEntry::count, &CompareDomainsByCount},
                {&CDomainEntry::hits, &CompareDomainsByHits}};
  for (const auto& order : orders) {
    CDomainEntry small, large, huge;
    small.*order.measure = 1;
    large.*order.measure = 2;
    huge.*order.measure = -1;  // 2^32 - 1 as an unsigned measure
    EXPECT_TRUE(order.compare(&large, &small));
    EXPECT_FALSE(order.compare(&small, &large));
    // An entry must not sort before itself, since std::sort requires a strict ordering.
    EXPECT_FALSE(order.compare(&small, &small));
    EXPECT_TRUE(order.compare(&huge, &large));
  }
}

}  // namespace
