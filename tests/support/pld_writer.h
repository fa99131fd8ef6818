/*
 * Describes a ".pld" file in plain structs and declares what writes and reads one in memory. A
 * test fills in a PldFile, whose defaults already make a file without rules, and passes it to
 * WritePld; a MemoryPldSource can then serve the bytes as a PluginDataSource. The two Put
 * functions append single fields for callers that build bytes themselves.
 */
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/plugin_data_source.h"

// Writes ".pld" files for fixtures and fuzz seeds. Texts are bytes as they
// stand in the file.
struct PldFileRule {
  // Declared because the constructor below would otherwise remove it, and a rule could not be
  // filled member by member.
  PldFileRule() = default;
  // The defaults here repeat those of the members, so a change to one belongs in both.
  PldFileRule(std::string path, int32_t type, std::string mask = "*.*", uint8_t wipe = 0,
              std::vector<std::string> exclusions = {}, std::vector<std::string> others = {})
      : path(std::move(path)),
        type(type),
        mask(std::move(mask)),
        wipe(wipe),
        exclusions(std::move(exclusions)),
        others(std::move(others)) {}

  std::string path;
  int32_t type = 0;
  std::string mask = "*.*";
  uint8_t wipe = 0;
  std::vector<std::string> exclusions;
  std::vector<std::string> others;
};

struct PldRegRule {
  PldRegRule() = default;
  PldRegRule(std::string key, std::string value, int32_t root, int32_t type,
             std::string pattern = "")
      : key(std::move(key)),
        value(std::move(value)),
        root(root),
        type(type),
        pattern(std::move(pattern)) {}

  std::string key;
  std::string value;
  // The top bit is set, so the cast gives a negative number; PutPldInt writes its bits unchanged,
  // as 01 00 00 80.
  int32_t root = static_cast<int32_t>(0x80000001);
  int32_t type = 0;
  std::string pattern;
};

// WritePld compares lastSection with "at least", so a value below 11 acts like 11 and one above 15
// like 15.
struct PldFile {
  std::string marker = "[&&^%&A c t i o n##]";
  std::string name = "Test cleaner";
  std::string description = "Erases test files";
  uint8_t enabled = 1;
  std::vector<PldFileRule> files;
  std::vector<PldRegRule> keys;
  // The optional sections written: none (11) up to all of them (15).
  int lastSection = 15;
};

void PutPldInt(std::string& out, int32_t value);
void PutPldText(std::string& out, const std::string& text);
std::string WritePld(const PldFile& file);

// A ".pld" file in memory; bytes become characters one for one (Latin-1).
class MemoryPldSource : public PluginDataSource {
 public:
  // Keeps the pointer and copies nothing, so the bytes must stay in place as long as the source is
  // read.
  MemoryPldSource(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  // The string has to be a variable that outlives the source. One made from the result of WritePld
  // directly would point at freed bytes once that statement ends.
  explicit MemoryPldSource(const std::string& bytes)
      : MemoryPldSource(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()) {}

  size_t ReadBytes(void* buffer, size_t count) override;
  // Cannot wrap below zero, because ReadBytes moves position_ only by what it really took.
  uint64_t BytesLeft() const override { return size_ - position_; }
  std::wstring ToWide(const std::string& bytes) const override;

 private:
  const uint8_t* data_;
  size_t size_;
  size_t position_ = 0;
};
