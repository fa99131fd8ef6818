#include "htmlview/view_pages.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// The directives of a policy as written between its semicolons.
std::set<std::string> Directives(const std::string& policy) {
  std::set<std::string> directives;
  size_t start = 0;
  while (start <= policy.size()) {
    size_t end = policy.find(';', start);
    if (end == std::string::npos) end = policy.size();
    const size_t first = policy.find_first_not_of(' ', start);
    if (first < end) directives.insert(policy.substr(first, end - first));
    start = end + 1;
  }
  return directives;
}

// The page that hands over the session secret loads nothing but its own
// script, and no other page may hold it in a frame.
TEST(ViewPagesTest, TheEnterPagesPolicyAllowsItsScriptAloneAndNoFrame) {
  EXPECT_EQ(
      Directives(ViewEnterPagePolicy("0123abcd")),
      (std::set<std::string>{"default-src 'none'", "script-src 'nonce-0123abcd'",
                             "form-action 'none'", "base-uri 'none'", "frame-ancestors 'none'"}));
}

}  // namespace
