#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "cleaners/browsers/domain_lines.h"

namespace {

// The lists the program ships: domain names in ascending order, every line
// ended with CR LF.
TEST(ShippedLists, HoldSortedDomainNames) {
  for (const char* name : {"web_blacklist.txt", "web_whitelist.txt"}) {
    std::ifstream file(std::string(QE_SOURCE_DIR) + "/files/" + name, std::ios::binary);
    ASSERT_TRUE(file) << name;
    std::stringstream bytes;
    bytes << file.rdbuf();
    std::string text = bytes.str();
    DomainLines lines;
    AppendDomainLines(std::wstring(text.begin(), text.end()), lines);
    EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end())) << name;
    for (const std::wstring& line : lines) EXPECT_TRUE(IsDomainName(line)) << name;
    EXPECT_EQ(FormatDomainLines(lines, L"\r\n"), std::wstring(text.begin(), text.end())) << name;
  }
}

}  // namespace
