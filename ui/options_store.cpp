/*
 * Writes and reads one section of options as REG_SZ values; other value types are passed over when
 * reading.
 */
#include "ui/options_store.h"

#include <cwchar>

namespace {

constexpr DWORD kNameLength = 512;
constexpr DWORD kDataBytes = 512;

}  // namespace

bool COptionsStore::WriteSection(const OptionSection& section, HKEY key) {
  for (const auto& [name, text] : section) {
    // The size is in bytes and includes the ending null: "1" takes (1 + 1) * 2 = 4.
    RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  }
  return true;
}

// A value whose name or text is too long for the buffers is skipped; the
// values after it are still read.
bool COptionsStore::ReadSection(OptionSection& section, HKEY key) {
  wchar_t name[kNameLength];
  wchar_t data[kDataBytes / sizeof(wchar_t)];
  for (DWORD index = 0;; ++index) {
    // The call overwrites both lengths with what it found, so they are set back to the full buffer
    // sizes each round.
    DWORD name_length = kNameLength;
    DWORD data_bytes = kDataBytes;
    DWORD type = 0;
    LONG result = RegEnumValueW(key, index, name, &name_length, nullptr, &type,
                                reinterpret_cast<BYTE*>(data), &data_bytes);
    if (result == ERROR_MORE_DATA) continue;
    if (result != ERROR_SUCCESS) break;
    if (type != REG_SZ) continue;
    size_t stored = data_bytes / sizeof(wchar_t);
    // Stored text may lack its ending null, so the search for it stops at the stored length.
    section[std::wstring(name, name_length)] = std::wstring(data, wcsnlen(data, stored));
  }
  return true;
}
