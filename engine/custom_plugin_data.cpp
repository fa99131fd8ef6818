/*
 * Parses the binary layout of a ".pld" file into CCustomPluginData, field by field in a fixed
 * order. Read tests the size and the marker, then takes the header fields and then the lists. Each
 * list goes through ReadList, which has ReadCount test the stated count against the bytes left and
 * then hands every item to the reader for its record kind. The source carries the position, so the
 * order of the calls is the file format. The first failed read ends the parse with false, and
 * members filled before it keep what they got.
 */
#include "engine/custom_plugin_data.h"

#include <cstring>

namespace {

// The fewest bytes an item of each list can take: a count is believed only
// when the rest of the file can hold that many items.
constexpr uint64_t kTextBytes = 4;
// Three texts or ints of 4 bytes, three single bytes, the 16-byte block, the int and two list
// counts: 43 bytes when every text and list is empty. A field added to ReadFileRule changes this
// sum too.
constexpr uint64_t kFileRuleBytes = 4 + 4 + 4 + 3 + 16 + 4 + 4 + 4;
constexpr uint64_t kRegRuleBytes = 5 * 4;
constexpr uint64_t kTextRecordBytes = 3 * 4;
constexpr uint64_t kRegRecordBytes = 8 * 4;
constexpr uint64_t kListRecordBytes = 3 * 4;

// The item count of a list: 0 for a negative count; false when the bytes left
// cannot hold that many items.
bool ReadCount(PluginDataSource& source, uint64_t item_bytes, int32_t* count) {
  if (!ReadPluginInt(source, count)) return false;
  if (*count < 0) *count = 0;
  // The product is taken in 64 bits, so even the largest count times 43 cannot overflow. With 100
  // bytes left, 2 file rules (86) pass and 3 (129) fail before any item is stored.
  return static_cast<uint64_t>(*count) * item_bytes <= source.BytesLeft();
}

// Items are appended and the list is not cleared first, so reading into a used object needs a
// Reset before it. An item that fails is dropped, while those before it stay in the list.
template <typename Item, typename ReadItem>
bool ReadList(PluginDataSource& source, uint64_t item_bytes, std::vector<Item>* list,
              ReadItem read_item) {
  int32_t count = 0;
  if (!ReadCount(source, item_bytes, &count)) return false;
  for (int32_t i = 0; i < count; ++i) {
    Item item;
    if (!read_item(item)) return false;
    list->push_back(std::move(item));
  }
  return true;
}

bool ReadTexts(PluginDataSource& source, std::vector<std::wstring>* list) {
  return ReadList(source, kTextBytes, list,
                  [&source](std::wstring& text) { return ReadPluginString(source, &text); });
}

bool ReadFileRule(PluginDataSource& source, CPluginFileRule& rule) {
  int32_t type = 0;
  // The && chain reads in file order and stops at the first failure, so later fields keep their
  // defaults. The unused fields still have to be read, or the next rule would start at the wrong
  // byte.
  bool read = ReadPluginString(source, &rule.path) && ReadPluginInt(source, &type) &&
              ReadPluginString(source, &rule.mask) && ReadPluginByte(source, &rule.unusedByte1) &&
              ReadPluginByte(source, &rule.wipe) && ReadPluginByte(source, &rule.unusedByte2) &&
              ReadPluginBytes(source, rule.unusedBytes, sizeof rule.unusedBytes) &&
              ReadPluginInt(source, &rule.unusedInt) && ReadTexts(source, &rule.exclusions) &&
              ReadTexts(source, &rule.unusedTexts);
  rule.type = type;
  return read;
}

bool ReadRegRule(PluginDataSource& source, CPluginRegRule& rule) {
  int32_t root = 0, type = 0;
  if (!ReadPluginString(source, &rule.key) || !ReadPluginString(source, &rule.valueName) ||
      !ReadPluginInt(source, &root) || !ReadPluginInt(source, &type) ||
      !ReadPluginString(source, &rule.pattern)) {
    return false;
  }
  // Any number is accepted here; the reader does not test whether it names a usable root.
  rule.root = RootKeyFromInt(root);
  rule.type = type;
  return true;
}

bool ReadTextRecord(PluginDataSource& source, PluginTextRecord& record) {
  return ReadPluginString(source, &record.first) && ReadPluginString(source, &record.second) &&
         ReadPluginInt(source, &record.number);
}

bool ReadRegRecord(PluginDataSource& source, PluginRegRecord& record) {
  return ReadPluginString(source, &record.key) && ReadPluginString(source, &record.valueName) &&
         ReadPluginInt(source, &record.root) && ReadPluginInt(source, &record.type) &&
         ReadPluginString(source, &record.pattern) && ReadPluginString(source, &record.text) &&
         ReadPluginInt(source, &record.number1) && ReadPluginInt(source, &record.number2);
}

bool ReadListRecord(PluginDataSource& source, PluginListRecord& record) {
  return ReadPluginString(source, &record.text) && ReadPluginInt(source, &record.number) &&
         ReadTexts(source, &record.texts);
}

// The stored length must equal the marker's 20 characters (sizeof less the ending zero) before any
// are read, so the fixed buffer always fits.
bool ReadMarker(PluginDataSource& source) {
  int32_t count = 0;
  constexpr size_t length = sizeof kPluginMarker - 1;
  char bytes[length];
  return ReadPluginInt(source, &count) && count == static_cast<int32_t>(length) &&
         ReadPluginBytes(source, bytes, length) && std::memcmp(bytes, kPluginMarker, length) == 0;
}

}  // namespace

// The constructor runs this as well. A new member needs a line here, or its value would carry over
// from one file to the next.
void CCustomPluginData::Reset() {
  unusedInt = 0;
  fileRules.clear();
  regRules.clear();
  unusedTexts1.clear();
  unusedTexts2.clear();
  unusedTexts3.clear();
  textRecords.clear();
  regRecords.clear();
  listRecords.clear();
  name.clear();
  description.clear();
  trailerInt = 0;
  trailerText.clear();
  defaultEnabled = 0;
  lastText.clear();
}

bool CCustomPluginData::Read(PluginDataSource& source) {
  // Tested before anything is consumed, so for a newly opened source BytesLeft is the whole file.
  // Exactly 16 MiB still passes.
  if (source.BytesLeft() > kMaxPluginFileBytes || !ReadMarker(source)) return false;
  if (!ReadPluginString(source, &name) || !ReadPluginString(source, &description) ||
      !ReadPluginByte(source, &defaultEnabled) || !ReadPluginInt(source, &unusedInt)) {
    return false;
  }
  auto file_rule = [&source](CPluginFileRule& rule) { return ReadFileRule(source, rule); };
  auto reg_rule = [&source](CPluginRegRule& rule) { return ReadRegRule(source, rule); };
  auto text_record = [&source](PluginTextRecord& record) { return ReadTextRecord(source, record); };
  if (!ReadList(source, kFileRuleBytes, &fileRules, file_rule) ||
      !ReadList(source, kRegRuleBytes, &regRules, reg_rule) || !ReadTexts(source, &unusedTexts1) ||
      !ReadTexts(source, &unusedTexts2) || !ReadTexts(source, &unusedTexts3) ||
      !ReadList(source, kTextRecordBytes, &textRecords, text_record)) {
    return false;
  }
  auto reg_record = [&source](PluginRegRecord& record) { return ReadRegRecord(source, record); };
  // From here on the sections are optional but ordered: a file may end before any of them, and the
  // members after that point keep their earlier values. A file ending inside a section fails.
  if (source.BytesLeft() > 0 && !ReadList(source, kRegRecordBytes, &regRecords, reg_record)) {
    return false;
  }
  auto list_record = [&source](PluginListRecord& record) { return ReadListRecord(source, record); };
  if (source.BytesLeft() > 0 && !ReadList(source, kListRecordBytes, &listRecords, list_record)) {
    return false;
  }
  if (source.BytesLeft() > 0 &&
      (!ReadPluginInt(source, &trailerInt) || !ReadPluginString(source, &trailerText))) {
    return false;
  }
  // Bytes after lastText are not looked at and do not make the read fail.
  return source.BytesLeft() == 0 || ReadPluginString(source, &lastText);
}
