/*
 * Checks how a text file beside the program is decoded and what comes back when it cannot be read.
 * The fixture keeps the same folder in two forms: folder_ is the full path used to write files,
 * relative_ the part handed to LoadTextFileUtf8.
 */
#include "services/text_file.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "tests/support/temp_folder.h"

namespace {

// Fragments are read relative to the program's folder, so each test makes a
// folder of its own beside the test binary and removes it afterwards.
class LoadTextFileUtf8Test : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps two runs at the same time out of each other's folder.
    relative_ = L"qe-text-" + std::to_wstring(GetCurrentProcessId());
    folder_ = std::wstring(GetProgramFolder()) + relative_;
    // A run that was cut short may have left a folder of this name, and CreateDirectoryW fails on
    // one that exists.
    RemoveTree(folder_);
    ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr));
  }
  void TearDown() override { RemoveTree(folder_); }

  void Write(const std::wstring& name, const std::string& bytes) {
    ASSERT_TRUE(WriteFileBytes(folder_ + L"\\" + name, bytes));
  }
  // The name must bring its own leading backslash, unlike in Write, which adds one.
  CString Load(const std::wstring& name) { return LoadTextFileUtf8((relative_ + name).c_str()); }

  std::wstring relative_;
  std::wstring folder_;
};

TEST_F(LoadTextFileUtf8Test, DecodesUtf8AndKeepsWhatTheFileHolds) {
  // The size is given because one case has a zero byte inside: "before", the zero and "after" make
  // 6 + 1 + 5 = 12 bytes, of which the text up to the zero is expected. A byte order mark stays as
  // U+FEFF, and each of the two invalid bytes becomes one U+FFFD.
  struct Case {
    const char* bytes;
    size_t size;
    const wchar_t* text;
  } cases[] = {
      {"\xEF\xBB\xBF<b>", 6, L"\uFEFF<b>"},
      {"\xC3\xBC", 2, L"\u00FC"},
      {"line\r\nnext", 10, L"line\r\nnext"},
      {"before\0after", 12, L"before"},
      {"", 0, L""},
      {"\xFF\xFE", 2, L"\uFFFD\uFFFD"},
  };
  int index = 0;
  for (const Case& c : cases) {
    std::wstring name = L"case" + std::to_wstring(index++) + L".html";
    Write(name, std::string(c.bytes, c.size));
    EXPECT_EQ(Load(L"\\" + name), c.text) << index;
  }
}

TEST_F(LoadTextFileUtf8Test, MissingFileOrTooLongPathGivesEmptyText) {
  EXPECT_TRUE(Load(L"\\absent.html").IsEmpty());
  EXPECT_TRUE(LoadTextFileUtf8(L"no-such-folder\\name.html").IsEmpty());
  Write(L"long.html", "text");
  // The file exists and the ".." leads back to it, but the padding alone is MAX_PATH letters long,
  // so the length is what makes the load fail.
  std::wstring padding(MAX_PATH, L'a');
  EXPECT_TRUE(Load(L"\\" + padding + L"\\..\\long.html").IsEmpty());
}

TEST_F(LoadTextFileUtf8Test, FolderAndFileNamesMatchWithoutRegardToCase) {
  ASSERT_TRUE(CreateDirectoryW((folder_ + L"\\Common").c_str(), nullptr));
  Write(L"Common\\Frag.html", "<p>frag</p>");
  EXPECT_EQ(Load(L"\\common\\FRAG.HTML"), L"<p>frag</p>");
  EXPECT_EQ(Load(L"\\COMMON\\frag.html"), L"<p>frag</p>");
}

}  // namespace
