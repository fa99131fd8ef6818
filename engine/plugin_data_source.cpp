/*
 * Decodes the primitive fields of a byte source; the readers all go through ReadPluginBytes, so a
 * short read comes back as false.
 */
#include "engine/plugin_data_source.h"

bool ReadPluginBytes(PluginDataSource& source, void* out, size_t count) {
  return source.ReadBytes(out, count) == count;
}

bool ReadPluginInt(PluginDataSource& source, int32_t* out) {
  uint8_t bytes[4];
  if (!ReadPluginBytes(source, bytes, sizeof bytes)) return false;
  // The first byte is the lowest: 01 02 00 00 gives 513.
  uint32_t value = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (uint32_t{bytes[3]} << 24);
  *out = static_cast<int32_t>(value);
  return true;
}

bool ReadPluginByte(PluginDataSource& source, uint8_t* out) {
  return ReadPluginBytes(source, out, 1);
}

bool ReadPluginString(PluginDataSource& source, std::wstring* out) {
  int32_t count = 0;
  if (!ReadPluginInt(source, &count)) return false;
  uint32_t size = static_cast<uint32_t>(count);
  // A negative count has become 2^31 or more by now, so this one comparison covers it too, before
  // the buffer is allocated.
  if (size > source.BytesLeft()) return false;
  std::string bytes(size, '\0');
  if (!ReadPluginBytes(source, bytes.data(), size)) return false;
  bytes.resize(bytes.find('\0') == std::string::npos ? size : bytes.find('\0'));
  std::wstring text = source.ToWide(bytes);
  *out = text.substr(0, text.find(L'\0'));
  return true;
}
