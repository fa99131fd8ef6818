/*
 * Turns a PldFile into the bytes of a ".pld" file, and hands such bytes out again from memory.
 * Fields follow each other without padding, so a change in the order or width of one moves all
 * that come after it. Texts and lists start with their count, and fixed values fill the places for
 * which PldFile has no member.
 */
#include "tests/support/pld_writer.h"

#include <algorithm>
#include <cstring>

// Lowest byte first on any machine: 77 becomes 4D 00 00 00.
void PutPldInt(std::string& out, int32_t value) {
  uint32_t bits = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) out += static_cast<char>((bits >> (8 * i)) & 0xFF);
}

// The length counts bytes and no zero follows the text, so "p*" takes 4 + 2 = 6 bytes. An empty
// text is just four zero bytes.
void PutPldText(std::string& out, const std::string& text) {
  PutPldInt(out, static_cast<int32_t>(text.size()));
  out += text;
}

namespace {

void PutTexts(std::string& out, const std::vector<std::string>& texts) {
  PutPldInt(out, static_cast<int32_t>(texts.size()));
  for (const std::string& text : texts) PutPldText(out, text);
}

void PutFileRule(std::string& out, const PldFileRule& rule) {
  PutPldText(out, rule.path);
  PutPldInt(out, rule.type);
  PutPldText(out, rule.mask);
  out += '\x07';
  // The wipe byte stands between two different fixed bytes, so a reader that is one byte off gets
  // 7 or 9 instead.
  out += static_cast<char>(rule.wipe);
  out += '\x09';
  out += std::string(16, '\x5A');
  PutPldInt(out, 77);
  PutTexts(out, rule.exclusions);
  PutTexts(out, rule.others);
}

void PutRegRule(std::string& out, const PldRegRule& rule) {
  PutPldText(out, rule.key);
  PutPldText(out, rule.value);
  PutPldInt(out, rule.root);
  PutPldInt(out, rule.type);
  PutPldText(out, rule.pattern);
}

}  // namespace

std::string WritePld(const PldFile& file) {
  std::string out;
  PutPldText(out, file.marker);
  PutPldText(out, file.name);
  PutPldText(out, file.description);
  out += static_cast<char>(file.enabled);
  PutPldInt(out, 5);
  PutPldInt(out, static_cast<int32_t>(file.files.size()));
  for (const PldFileRule& rule : file.files) PutFileRule(out, rule);
  PutPldInt(out, static_cast<int32_t>(file.keys.size()));
  for (const PldRegRule& rule : file.keys) PutRegRule(out, rule);
  // Three lists of one text each. The first takes 4 bytes for the count, 4 for the length and 5
  // for "list8", 13 in all.
  for (int list = 8; list <= 10; ++list) PutTexts(out, {"list" + std::to_string(list)});
  PutPldInt(out, 1);
  PutPldText(out, "a");
  PutPldText(out, "b");
  PutPldInt(out, 11);
  // Each section asks only whether lastSection reaches it, so they are left out from the end: 13
  // writes sections 12 and 13 but not 14 and 15.
  if (file.lastSection >= 12) {
    PutPldInt(out, 1);
    PutRegRule(out, {"Software\\X", "v", 1, 2, "p*"});
    PutPldText(out, "t1");
    PutPldInt(out, 1);
    PutPldInt(out, 2);
  }
  if (file.lastSection >= 13) {
    PutPldInt(out, 1);
    PutPldText(out, "r13");
    PutPldInt(out, 13);
    PutTexts(out, {"x", "y"});
  }
  if (file.lastSection >= 14) {
    PutPldInt(out, 14);
    PutPldText(out, "s14");
  }
  if (file.lastSection >= 15) PutPldText(out, "s15");
  return out;
}

size_t MemoryPldSource::ReadBytes(void* buffer, size_t count) {
  // position_ never passes size_, so the subtraction cannot wrap. With 10 bytes, 8 of them read, a
  // request for 4 gets 2, and the next one gets 0.
  size_t taken = std::min(count, size_ - position_);
  if (taken) std::memcpy(buffer, data_ + position_, taken);
  position_ += taken;
  return taken;
}

std::wstring MemoryPldSource::ToWide(const std::string& bytes) const {
  std::wstring wide;
  // Through unsigned char, because a signed char would extend its sign: byte E9 must become
  // U+00E9, not U+FFE9.
  for (char c : bytes) wide += static_cast<wchar_t>(static_cast<unsigned char>(c));
  return wide;
}
