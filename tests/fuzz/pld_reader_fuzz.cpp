// Any bytes are read without fault, holding no more than the input's size;
// a file the writer makes from the input reads back as written.
#include <cstdlib>

#include "engine/custom_plugin_data.h"
#include "tests/support/pld_writer.h"

namespace {

// Aborts in every build, whereas an assert would vanish when NDEBUG is defined.
void Check(bool condition) {
  if (!condition) std::abort();
}

size_t TextSize(const std::vector<std::wstring>& texts) {
  size_t size = 0;
  for (const std::wstring& text : texts) size += text.size() + 4;
  return size;
}

// What the read holds, each text and item counted with its smallest size in
// the file.
size_t HeldSize(const CCustomPluginData& data) {
  size_t size = data.name.size() + data.description.size();
  for (const CPluginFileRule& rule : data.fileRules) {
    size += 43 + rule.path.size() + rule.mask.size() + TextSize(rule.exclusions) +
            TextSize(rule.unusedTexts);
  }
  for (const CPluginRegRule& rule : data.regRules) {
    size += 20 + rule.key.size() + rule.valueName.size() + rule.pattern.size();
  }
  return size + TextSize(data.unusedTexts1) + TextSize(data.unusedTexts2) +
         TextSize(data.unusedTexts3) + 12 * data.textRecords.size() + 32 * data.regRecords.size() +
         12 * data.listRecords.size();
}

// Cuts the next piece off the input and moves both references past it. The first byte modulo 24
// gives the length, cut to what is left: a byte of 27 takes the next 3 bytes. Empty input gives an
// empty piece.
std::string Piece(const uint8_t*& data, size_t& size) {
  size_t length = size ? data[0] % 24 : 0;
  if (size) {
    ++data;
    --size;
  }
  length = std::min(length, size);
  std::string piece(reinterpret_cast<const char*>(data), length);
  data += length;
  size -= length;
  return piece;
}

// The text as the reader should return it: it ends at the first NUL, and each byte becomes one
// character. The cast through unsigned char keeps 0xE9 at 0x00E9 instead of extending its sign.
std::wstring Wide(const std::string& bytes) {
  std::wstring wide;
  for (char c : bytes) {
    if (c == '\0') break;
    wide += static_cast<wchar_t>(static_cast<unsigned char>(c));
  }
  return wide;
}

void RoundTrip(const uint8_t* data, size_t size) {
  PldFile file;
  file.name = Piece(data, size);
  file.description = Piece(data, size);
  file.lastSection = 11 + static_cast<int>(size % 5);
  // Each pass uses up at least the length byte of a piece, so the loop ends; eight rules are the
  // limit.
  while (size > 0 && file.files.size() + file.keys.size() < 8) {
    // The byte is only looked at here, and the first piece then takes it as its length. A 7 is
    // odd, so it makes a file rule of type 2 with a path of up to 7 bytes; an 8 makes a registry
    // rule of type 3.
    if (data[0] & 1) {
      PldFileRule rule;
      rule.type = data[0] % 5;
      rule.path = Piece(data, size);
      rule.mask = Piece(data, size);
      rule.exclusions = {Piece(data, size)};
      file.files.push_back(rule);
    } else {
      PldRegRule rule;
      rule.type = data[0] % 5;
      rule.key = Piece(data, size);
      rule.pattern = Piece(data, size);
      file.keys.push_back(rule);
    }
  }
  std::string bytes = WritePld(file);
  MemoryPldSource source(bytes);
  CCustomPluginData read;
  Check(read.Read(source));
  Check(read.name == Wide(file.name) && read.description == Wide(file.description));
  Check(read.fileRules.size() == file.files.size() && read.regRules.size() == file.keys.size());
  for (size_t i = 0; i < file.files.size(); ++i) {
    const CPluginFileRule& rule = read.fileRules[i];
    Check(rule.path == Wide(file.files[i].path) && rule.mask == Wide(file.files[i].mask) &&
          rule.type == file.files[i].type && rule.exclusions.size() == 1 &&
          rule.exclusions[0] == Wide(file.files[i].exclusions[0]));
  }
  for (size_t i = 0; i < file.keys.size(); ++i) {
    const CPluginRegRule& rule = read.regRules[i];
    Check(rule.key == Wide(file.keys[i].key) && rule.pattern == Wide(file.keys[i].pattern) &&
          rule.type == file.keys[i].type);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemoryPldSource source(data, size);
  CCustomPluginData read;
  // The result is ignored, since arbitrary bytes may be refused; what was kept until then must
  // still fit the limit.
  read.Read(source);
  Check(HeldSize(read) <= size + 64);
  RoundTrip(data, size);
  return 0;
}
