/*
 * Checks two text steps: adding a delete entry to a [rename] section, and converting line ends
 * between disk and memory. Tables of before and after strings drive both, and a failure prints its
 * input.
 */
#include "services/wininit.h"

#include <gtest/gtest.h>

#include "services/text_mode.h"

namespace {

struct TextCase {
  const char* before;
  const char* after;
};

// A header that differs in case, is indented or ends another line does not count, so a new section
// is appended, after a line break if the text lacks one.
TEST(AddWininitDeleteEntry, NewestEntryFirstBelowTheExactHeader) {
  const TextCase cases[] = {
      {"", "[rename]\nnul = C:\\A\\B.TMP\n"},
      {"[rename]\nnul = C:\\OLD\\50%.TXT\n[x]\ny=%s%d\n",
       "[rename]\nnul = C:\\A\\B.TMP\nnul = C:\\OLD\\50%.TXT\n[x]\ny=%s%d\n"},
      {"[x]\ny=1\n[rename]\n", "[x]\ny=1\n[rename]\nnul = C:\\A\\B.TMP\n"},
      {"[x]\n[rename]", "[x]\n[rename]\nnul = C:\\A\\B.TMP\n"},
      {"[Rename]\nnul = C:\\X\n", "[Rename]\nnul = C:\\X\n[rename]\nnul = C:\\A\\B.TMP\n"},
      {"[x]\ny=1", "[x]\ny=1\n[rename]\nnul = C:\\A\\B.TMP\n"},
      {"y=[rename]\n", "y=[rename]\n[rename]\nnul = C:\\A\\B.TMP\n"},
      {" [rename]\n", " [rename]\n[rename]\nnul = C:\\A\\B.TMP\n"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(AddWininitDeleteEntry(c.before, "C:\\A\\B.TMP"), c.after) << c.before;
  }
}

TEST(TextMode, CrLfPairsReadAsLfAndLfWrittenAsCrLf) {
  const TextCase reads[] = {
      {"a\r\nb\r\n", "a\nb\n"}, {"a\rb\n\r", "a\rb\n\r"}, {"a\r\r\n", "a\r\n"}, {"", ""}};
  for (const TextCase& c : reads) EXPECT_EQ(TextFromDisk(c.before), c.after) << c.before;
  const TextCase writes[] = {{"a\nb\n", "a\r\nb\r\n"}, {"a\r\n", "a\r\r\n"}, {"x", "x"}};
  for (const TextCase& c : writes) EXPECT_EQ(TextToDisk(c.before), c.after) << c.before;
  // The length is given because the NUL would end a plain C string; it and the b must survive.
  std::string with_nul("a\r\n\0b", 5);
  EXPECT_EQ(TextFromDisk(with_nul), std::string("a\n\0b", 4));
}

}  // namespace
