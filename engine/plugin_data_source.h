#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Where a ".pld" file's bytes come from: the file itself, or memory in tests.
class PluginDataSource {
 public:
  // The bytes read, fewer at the end or on a read error.
  virtual size_t ReadBytes(void* buffer, size_t count) = 0;
  virtual uint64_t BytesLeft() const = 0;
  // Text in the machine's ANSI code page made wide, character for byte.
  virtual std::wstring ToWide(const std::string& bytes) const = 0;

 protected:
  ~PluginDataSource() = default;
};

// The primitive fields, little-endian. Each is false when fewer bytes remain
// than it needs, leaving `out` as it was.
bool ReadPluginInt(PluginDataSource& source, int32_t* out);
bool ReadPluginByte(PluginDataSource& source, uint8_t* out);
bool ReadPluginBytes(PluginDataSource& source, void* out, size_t count);
// A byte count and that many bytes, which must all be in the file; the text
// ends at its first NUL.
bool ReadPluginString(PluginDataSource& source, std::wstring* out);
