/*
 * Feeds byte strings to CCustomPluginData::Read through a memory source and checks which fields
 * come out and which files are refused. The bytes come from two places: WritePld turns a PldFile
 * into a file, and EverySection spells out the layout by hand, so a layout mistake shared by
 * writer and reader still shows. Lists start with a count and texts with a length, both 32-bit
 * numbers with the low byte first. A file may end after any section from 11 to 15, and several
 * tests loop over those ends.
 */
#include <gtest/gtest.h>

#include "engine/custom_plugin_data.h"
#include "tests/support/pld_writer.h"

namespace {

bool Read(const std::string& bytes, CCustomPluginData* data) {
  MemoryPldSource source(bytes);
  return data->Read(source);
}

// Tests change single fields of this file before writing it. Texts that are expected later but not
// set here, such as "Erases test files" and "s14", are supplied by PldFile or WritePld.
PldFile Sample() {
  PldFile file;
  // The single byte 0xE9 must come back as the wide character U+00E9. The space after it also ends
  // the hex escape, which would otherwise take in a following hex digit.
  file.name = "Caf\xE9 cleaner";
  file.enabled = 0;
  file.files = {{"C:\\a\\b.txt", 0, "*.*", 1, {"x1", "x2", "x3"}, {"o1", "o2"}},
                {"[PATH_SYS_TEMP]x", 3, "*.log|*.tmp", 0, {}, {}}};
  file.keys = {{"Software\\K", "V", static_cast<int32_t>(0x80000002), 2, "MRU*"}};
  return file;
}

TEST(CustomPluginDataTest, ReadsEveryFieldOfAWholeFile) {
  CCustomPluginData data;
  ASSERT_TRUE(Read(WritePld(Sample()), &data));
  EXPECT_EQ(data.name, L"Caf\u00E9 cleaner");
  EXPECT_EQ(data.description, L"Erases test files");
  EXPECT_EQ(data.defaultEnabled, 0);
  ASSERT_EQ(data.fileRules.size(), 2u);
  const CPluginFileRule& rule = data.fileRules[0];
  EXPECT_EQ(rule.path, L"C:\\a\\b.txt");
  EXPECT_EQ(rule.type, 0);
  EXPECT_EQ(rule.wipe, 1);
  EXPECT_EQ(rule.exclusions, (std::vector<std::wstring>{L"x1", L"x2", L"x3"}));
  EXPECT_EQ(rule.unusedTexts, (std::vector<std::wstring>{L"o1", L"o2"}));
  EXPECT_EQ(data.fileRules[1].mask, L"*.log|*.tmp");
  EXPECT_EQ(data.fileRules[1].type, 3);
  ASSERT_EQ(data.regRules.size(), 1u);
  EXPECT_EQ(data.regRules[0].root, RootKeyFromInt(static_cast<int32_t>(0x80000002)));
  // The 32-bit root must be sign-extended into the handle: 0x80000002 is -2147483646 as a signed
  // number, while filling with zeros on a 64-bit build would give 2147483650, a different handle.
  EXPECT_EQ(reinterpret_cast<intptr_t>(data.regRules[0].root), -2147483646);
  EXPECT_EQ(data.regRules[0].pattern, L"MRU*");
  EXPECT_EQ(data.regRecords.size(), 1u);
  EXPECT_EQ(data.listRecords.size(), 1u);
  EXPECT_EQ(data.trailerText, L"s14");
  EXPECT_EQ(data.lastText, L"s15");
}

// A file laid out by hand, field by field, with every optional section: one
// piece a section, so that the file can end after any of them.
const std::vector<std::string>& EverySection() {
  // Pieces with zero bytes carry an explicit length, because a string made from a plain literal
  // ends at its first zero. A wrong length would shift each field after it. The first number, 14
  // 00 00 00, is 20, the length of the marker.
  static const std::vector<std::string> sections = {
      // 1 marker, 2 name, 3 description, 4 default enabled, 5 ignored INT
      std::string("\x14\x00\x00\x00", 4) + "[&&^%&A c t i o n##]" +
          std::string("\x02\x00\x00\x00", 4) + "Hi" + std::string("\x01\x00\x00\x00", 4) + "D" +
          std::string("\x01", 1) + std::string("\x05\x00\x00\x00", 4),
      // 6 one file rule: path, type 0, mask, three bytes, 16 bytes, INT, one
      // exclusion, no other texts
      std::string("\x01\x00\x00\x00", 4) + std::string("\x06\x00\x00\x00", 4) + "C:\\a.t" +
          std::string("\x00\x00\x00\x00", 4) + std::string("\x03\x00\x00\x00", 4) + "*.*" +
          std::string("\x00\x01\x00", 3) + std::string(16, '\x00') +
          std::string("\x00\x00\x00\x00", 4) + std::string("\x01\x00\x00\x00", 4) +
          std::string("\x01\x00\x00\x00", 4) + "k" + std::string("\x00\x00\x00\x00", 4),
      // 7 one registry rule: key, value, root HKEY_CURRENT_USER, type 0, pattern
      std::string("\x01\x00\x00\x00", 4) + std::string("\x01\x00\x00\x00", 4) + "K" +
          std::string("\x01\x00\x00\x00", 4) + "V" + std::string("\x01\x00\x00\x80", 4) +
          std::string("\x00\x00\x00\x00", 4) + std::string("\x00\x00\x00\x00", 4),
      // 8 to 10, texts; 11, one (STR, STR, INT)
      std::string("\x01\x00\x00\x00", 4) + std::string("\x02\x00\x00\x00", 4) + "s8" +
          std::string("\x00\x00\x00\x00", 4) + std::string("\x00\x00\x00\x00", 4) +
          std::string("\x01\x00\x00\x00", 4) + std::string("\x01\x00\x00\x00", 4) + "a" +
          std::string("\x01\x00\x00\x00", 4) + "b" + std::string("\x0B\x00\x00\x00", 4),
      // 12 one (STR, STR, INT, INT, STR, STR, INT, INT)
      std::string("\x01\x00\x00\x00", 4) + std::string("\x02\x00\x00\x00", 4) + "rk" +
          std::string("\x02\x00\x00\x00", 4) + "rv" + std::string("\x02\x00\x00\x80", 4) +
          std::string("\x02\x00\x00\x00", 4) + std::string("\x02\x00\x00\x00", 4) + "p*" +
          std::string("\x03\x00\x00\x00", 4) + "t12" + std::string("\x07\x00\x00\x00", 4) +
          std::string("\x08\x00\x00\x00", 4),
      // 13 one (STR, INT, LIST of STR) with two texts
      std::string("\x01\x00\x00\x00", 4) + std::string("\x03\x00\x00\x00", 4) + "r13" +
          std::string("\x0D\x00\x00\x00", 4) + std::string("\x02\x00\x00\x00", 4) +
          std::string("\x01\x00\x00\x00", 4) + "x" + std::string("\x01\x00\x00\x00", 4) + "y",
      // 14 INT, then STR
      std::string("\x0E\x00\x00\x00", 4) + std::string("\x03\x00\x00\x00", 4) + "s14",
      // 15 STR
      std::string("\x03\x00\x00\x00", 4) + "s15",
  };
  return sections;
}

// The hand-made file up to and including the piece that ends with section `last`.
std::string EverySectionUpTo(int last) {
  std::string bytes;
  // Sections 1 to 11 fill the first four pieces and each later section has one of its own, so 11
  // gives 4 pieces and 15 gives all 8. A value outside 11 to 15 would break this count or run past
  // the vector.
  const size_t pieces = static_cast<size_t>(last - 11) + 4;
  for (size_t i = 0; i < pieces; ++i) bytes += EverySection()[i];
  return bytes;
}

TEST(CustomPluginDataTest, AHandMadeFileWithEveryOptionalSectionReadsEachField) {
  CCustomPluginData data;
  ASSERT_TRUE(Read(EverySectionUpTo(15), &data));
  EXPECT_EQ(data.name, L"Hi");
  ASSERT_EQ(data.fileRules.size(), 1u);
  EXPECT_EQ(data.fileRules[0].path, L"C:\\a.t");
  // Of the three bytes 00 01 00 after the mask only the middle one is set, so this fails if wipe
  // is taken from a neighbour.
  EXPECT_EQ(data.fileRules[0].wipe, 1);
  EXPECT_EQ(data.fileRules[0].exclusions, std::vector<std::wstring>{L"k"});
  ASSERT_EQ(data.regRules.size(), 1u);
  EXPECT_EQ(data.regRules[0].valueName, L"V");
  EXPECT_EQ(data.unusedTexts1, std::vector<std::wstring>{L"s8"});
  ASSERT_EQ(data.textRecords.size(), 1u);
  // The numbers of the later sections differ (11, 7, 8, 13, 14), so a field read from the wrong
  // place shows up.
  EXPECT_EQ(data.textRecords[0].number, 11);
  ASSERT_EQ(data.regRecords.size(), 1u);
  const PluginRegRecord& record = data.regRecords[0];
  EXPECT_EQ(record.key, L"rk");
  EXPECT_EQ(record.valueName, L"rv");
  // The record keeps the root as the number from the file, while a registry rule holds it as a key
  // handle.
  EXPECT_EQ(record.root, static_cast<int32_t>(0x80000002));
  EXPECT_EQ(record.type, 2);
  EXPECT_EQ(record.pattern, L"p*");
  EXPECT_EQ(record.text, L"t12");
  EXPECT_EQ(record.number1, 7);
  EXPECT_EQ(record.number2, 8);
  ASSERT_EQ(data.listRecords.size(), 1u);
  EXPECT_EQ(data.listRecords[0].text, L"r13");
  EXPECT_EQ(data.listRecords[0].number, 13);
  EXPECT_EQ(data.listRecords[0].texts, (std::vector<std::wstring>{L"x", L"y"}));
  EXPECT_EQ(data.trailerInt, 14);
  EXPECT_EQ(data.trailerText, L"s14");
  EXPECT_EQ(data.lastText, L"s15");
}

// An end at one of these places is a success and leaves the lists of the absent sections empty.
// With last = 12, regRecords has one entry and listRecords none.
TEST(CustomPluginDataTest, AHandMadeFileMayEndAfterEachOptionalSection) {
  for (int last = 11; last <= 15; ++last) {
    CCustomPluginData data;
    EXPECT_TRUE(Read(EverySectionUpTo(last), &data)) << last;
    EXPECT_EQ(data.regRecords.size(), last >= 12 ? 1u : 0u) << last;
    EXPECT_EQ(data.listRecords.size(), last >= 13 ? 1u : 0u) << last;
  }
}

TEST(CustomPluginDataTest, ANewObjectIsEmpty) {
  CCustomPluginData data;
  EXPECT_TRUE(data.fileRules.empty());
  EXPECT_TRUE(data.name.empty());
  EXPECT_EQ(data.defaultEnabled, 0);
  CPluginFileRule rule;
  EXPECT_EQ(rule.mask, L"*.*");
  CPluginRegRule key;
  // 0x80000001 is HKEY_CURRENT_USER, the root of a new rule before anything is read into it.
  EXPECT_EQ(key.root, RootKeyFromInt(static_cast<int32_t>(0x80000001)));
}

TEST(CustomPluginDataTest, TheFileMayEndAfterEachOptionalSection) {
  for (int last = 11; last <= 15; ++last) {
    PldFile file = Sample();
    file.lastSection = last;
    CCustomPluginData data;
    EXPECT_TRUE(Read(WritePld(file), &data)) << last;
    EXPECT_EQ(data.regRecords.size(), last >= 12 ? 1u : 0u) << last;
    // The last text is all there is in section 15, so it stays empty for ends 11 to 14.
    EXPECT_EQ(data.lastText, last == 15 ? L"s15" : L"") << last;
  }
}

// Every cut of a file fails unless it falls where the file may end.
TEST(CustomPluginDataTest, AFileCutAnywhereElseFails) {
  std::string whole = WritePld(Sample());
  std::vector<size_t> ends;
  for (int last = 11; last <= 15; ++last) {
    PldFile file = Sample();
    file.lastSection = last;
    // A shorter file is also the beginning of the longer one, so its size marks a permitted cut in
    // the whole file.
    ends.push_back(WritePld(file).size());
  }
  // Starts with the empty file and stops one byte short of the whole, so the permitted cuts met
  // here are those after sections 11 to 14. The end after section 15 is the whole file itself.
  for (size_t size = 0; size < whole.size(); ++size) {
    CCustomPluginData data;
    bool allowed = std::find(ends.begin(), ends.end(), size) != ends.end();
    EXPECT_EQ(Read(whole.substr(0, size), &data), allowed) << size;
  }
}

TEST(CustomPluginDataTest, TheMarkerMustMatchExactly) {
  // In turn: one character too many, a lower-case a, the last character missing, and an empty
  // text.
  for (const char* marker :
       {"[&&^%&A c t i o n##]x", "[&&^%&a c t i o n##]", "[&&^%&A c t i o n##", ""}) {
    PldFile file = Sample();
    file.marker = marker;
    CCustomPluginData data;
    EXPECT_FALSE(Read(WritePld(file), &data)) << marker;
  }
  PldFile file = Sample();
  // The marker's 20 characters and a zero byte. A text cut at its first zero would equal the
  // marker, so the check has to take in the stored length of 21.
  file.marker = std::string("[&&^%&A c t i o n##]\0", 21);
  CCustomPluginData data;
  EXPECT_FALSE(Read(WritePld(file), &data));
}

TEST(CustomPluginDataTest, ATextEndsAtItsFirstNul) {
  PldFile file = Sample();
  // The 18 counts the zero byte and the 13 characters behind it. Read must still step over all 18
  // bytes, or the description would begin in the middle of the name; only the resulting text is
  // cut.
  file.name = std::string("Good\0<b>hidden</b>", 18);
  CCustomPluginData data;
  ASSERT_TRUE(Read(WritePld(file), &data));
  EXPECT_EQ(data.name, L"Good");
}

// Sections 1 to 5: marker, name, description, the enabled byte and the ignored number. The next
// bytes appended are the count of file rules.
std::string Head() {
  std::string out;
  PutPldText(out, "[&&^%&A c t i o n##]");
  PutPldText(out, "n");
  PutPldText(out, "d");
  out += '\x01';
  PutPldInt(out, 0);
  return out;
}

// One zero count for each list of sections 6 to 11, 24 bytes in all. The file can end here, so
// Head with this tail is a complete file.
std::string EmptyTail() {
  std::string out;
  for (int list = 6; list <= 11; ++list) PutPldInt(out, 0);
  return out;
}

// Counts that the rest of the file cannot hold fail the read before any item
// is made; negative counts mean none.
TEST(CustomPluginDataTest, HostileCountsFailOrMeanNothing) {
  struct Case {
    int32_t count;
    bool loads;
  };
  // A count of 1 fails because even a file rule with empty texts and lists takes 43 bytes, and
  // only 20 follow. For 0x10000000 rules the bytes needed exceed 32 bits, so a product computed in
  // that width would wrap.
  for (const Case& c : {Case{-1, true}, Case{INT32_MIN, true}, Case{0x7FFFFFFF, false},
                        Case{1, false}, Case{0x10000000, false}}) {
    std::string bytes = Head();
    PutPldInt(bytes, c.count);
    // Drops the tail's own count for section 6, whose place the count under test has taken, and
    // leaves five zero counts.
    bytes += EmptyTail().substr(4);
    CCustomPluginData data;
    EXPECT_EQ(Read(bytes, &data), c.loads) << c.count;
    EXPECT_TRUE(data.fileRules.empty());
  }
}

TEST(CustomPluginDataTest, ATextLongerThanTheRestFails) {
  std::string bytes;
  PutPldText(bytes, "[&&^%&A c t i o n##]");
  PutPldInt(bytes, 1000);
  bytes += "short";
  CCustomPluginData data;
  EXPECT_FALSE(Read(bytes, &data));
  std::string negative;
  PutPldText(negative, "[&&^%&A c t i o n##]");
  // The read cannot succeed even if -5 were taken as an empty text: the next four x bytes would
  // then be a length of 0x78787878, far beyond the 64 bytes present.
  PutPldInt(negative, -5);
  negative += std::string(64, 'x');
  EXPECT_FALSE(Read(negative, &data));
}

TEST(CustomPluginDataTest, AFileOverSixteenMebibytesIsNotRead) {
  std::string bytes = WritePld(Sample());
  CCustomPluginData data;
  // Bytes after section 15 are ignored, so zeros can pad the file to exactly kMaxPluginFileBytes
  // and it still loads. One more byte, below, is refused.
  EXPECT_TRUE(Read(bytes + std::string(kMaxPluginFileBytes - bytes.size(), '\0'), &data));
  CCustomPluginData big;
  EXPECT_FALSE(Read(bytes + std::string(kMaxPluginFileBytes - bytes.size() + 1, '\0'), &big));
}

}  // namespace
