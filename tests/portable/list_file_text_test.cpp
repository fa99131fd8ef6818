/*
 * Checks the decoding of a list file's bytes into text and the encoding back into the same bytes.
 * DecodeListFile reports the form it found and whether the bytes fitted it exactly; handing that
 * form to EncodeListFile is what brings back the byte order mark and the encoding. The tests go
 * from clean round trips through damaged input to the ANSI fallback, which needs a code page
 * passed in.
 */
#include "cleaners/browsers/list_file_text.h"

#include <gtest/gtest.h>

#include "tests/support/latin1_code_page.h"

namespace {

using namespace std::string_literals;

TEST(ListFileText, ReadsEachFormAndWritesItBackAsItWas) {
  // The mark shows only in the form, never in the text. Literals with zero bytes carry the "s"
  // suffix, since a plain literal would end at the first zero.
  const struct {
    std::string bytes;
    std::wstring text;
    ListFileForm form;
  } cases[] = {
      {"", L"", ListFileForm::kUtf8},
      {"a.com\r\nb\xC3\xBC.de\r\n", L"a.com\r\nb\u00FC.de\r\n", ListFileForm::kUtf8},
      {"\xEF\xBB\xBFkeep.com\r\n", L"keep.com\r\n", ListFileForm::kUtf8Mark},
      {"\xEF\xBB\xBF", L"", ListFileForm::kUtf8Mark},
      {"\xFF\xFEk\0.\0c\0\r\0\n\0"s, L"k.c\r\n", ListFileForm::kUtf16Le},
      {"\xFE\xFF\0k\0.\0c\0\r\0\n"s, L"k.c\r\n", ListFileForm::kUtf16Be},
      {"\xFF\xFE\xFC\0\n\0"s, L"\u00FC\n", ListFileForm::kUtf16Le},
      {"\xFF\xFE\x3D\xD8\x00\xDE"s, L"\U0001F600", ListFileForm::kUtf16Le},
      {"a\0b\n"s, L"a\0b\n"s, ListFileForm::kUtf8},
  };
  for (const auto& c : cases) {
    ListFileText read = DecodeListFile(c.bytes);
    EXPECT_EQ(read.text, c.text);
    EXPECT_EQ(read.form, c.form);
    EXPECT_TRUE(read.exact);
    EXPECT_EQ(EncodeListFile(read.text, read.form), c.bytes);
  }
}

TEST(ListFileText, BytesThatDoNotFitTheirFormAreNotExact) {
  // These are a stray byte, a lead byte without its continuation, UTF-16 with an odd byte at the
  // end, an overlong slash and an encoded surrogate. Each must leave a replacement character in
  // the text.
  for (const std::string& bytes :
       {"a\xFF.com\n"s, "\xEF\xBB\xBF\xC3(\n"s, "\xFF\xFEk\0\n"s, "\xC0\xAF\n"s, "\xED\xA0\x80"s}) {
    ListFileText read = DecodeListFile(bytes);
    EXPECT_FALSE(read.exact) << bytes;
    EXPECT_NE(read.text.find(L'\uFFFD'), std::wstring::npos) << bytes;
  }
}

TEST(ListFileText, BytesThatAreNoUtf8AndHaveNoMarkAreReadExactlyInTheAnsiCodePage) {
  // FC alone is not valid UTF-8, and there is no mark, so the code page decides.
  const std::string bytes = "keep.example\r\nm\xFCnchen.example\r\n";
  ListFileText read = DecodeListFile(bytes, &kLatin1);
  EXPECT_EQ(read.form, ListFileForm::kAnsi);
  EXPECT_TRUE(read.exact);
  EXPECT_EQ(read.text, L"keep.example\r\nm\u00FCnchen.example\r\n");
  EXPECT_EQ(EncodeListFile(read.text + L"new.example\r\n", read.form, &kLatin1),
            bytes + "new.example\r\n");
  // UTF-8 stays UTF-8; a mark keeps its form, valid or not.
  EXPECT_EQ(DecodeListFile("m\xC3\xBCnchen.example\r\n", &kLatin1).form, ListFileForm::kUtf8);
  ListFileText marked = DecodeListFile("\xEF\xBB\xBF\xC3(\n", &kLatin1);
  EXPECT_EQ(marked.form, ListFileForm::kUtf8Mark);
  EXPECT_FALSE(marked.exact);
  // A character the code page lacks cannot be written in it.
  EXPECT_EQ(EncodeListFile(L"\u0100.example\r\n", ListFileForm::kAnsi, &kLatin1), std::nullopt);
  // Without a code page even plain ASCII text cannot be written in the ANSI form.
  EXPECT_EQ(EncodeListFile(L"a.example\r\n", ListFileForm::kAnsi), std::nullopt);
}

TEST(ListFileText, NewTextGoesOutInTheFormAskedFor) {
  EXPECT_EQ(EncodeListFile(L"n\u00FC\r\n", ListFileForm::kUtf8), "n\xC3\xBC\r\n");
  EXPECT_EQ(EncodeListFile(L"n\r\n", ListFileForm::kUtf8Mark), "\xEF\xBB\xBFn\r\n");
  EXPECT_EQ(EncodeListFile(L"n\r\n", ListFileForm::kUtf16Le), "\xFF\xFEn\0\r\0\n\0"s);
  EXPECT_EQ(EncodeListFile(L"n\r\n", ListFileForm::kUtf16Be), "\xFE\xFF\0n\0\r\0\n"s);
}

}  // namespace
