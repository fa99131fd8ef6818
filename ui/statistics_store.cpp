#include "ui/statistics_store.h"

#include <cstring>

namespace {

// The stored pairs in their order, with where each lives in the record.
struct StoredPair {
  const wchar_t* count_name;
  int32_t PluginStatistics::*count;
  const wchar_t* size_name;
  uint64_t PluginStatistics::*size;
};

constexpr StoredPair kPairs[] = {
    {L"AllNum", &PluginStatistics::AllNum, L"AllSize", &PluginStatistics::AllSize},
    {L"TodayNum", &PluginStatistics::TodayNum, L"TodaySize", &PluginStatistics::TodaySize},
    {L"LastNum", &PluginStatistics::LastNum, L"LastSize", &PluginStatistics::LastSize},
};

// Little-endian on every Windows target.
template <typename T>
void WriteValue(HKEY key, const wchar_t* name, DWORD type, const T& value) {
  RegSetValueExW(key, name, 0, type, reinterpret_cast<const BYTE*>(&value), sizeof(value));
}

// Whatever its type, data of up to sizeof(T) bytes fills the field from its
// low end; missing or longer data leaves the field alone.
template <typename T>
void ReadValue(HKEY key, const wchar_t* name, T* field) {
  BYTE data[sizeof(T)] = {};
  DWORD size = sizeof(data);
  if (RegQueryValueExW(key, name, nullptr, nullptr, data, &size) != ERROR_SUCCESS) return;
  T value{};
  std::memcpy(&value, data, sizeof(value));
  *field = value;
}

}  // namespace

bool CStatisticsStore::WriteSection(const PluginStatistics& section, HKEY key) {
  for (const StoredPair& pair : kPairs) {
    WriteValue(key, pair.count_name, REG_DWORD, section.*pair.count);
    WriteValue(key, pair.size_name, REG_BINARY, section.*pair.size);
  }
  return true;
}

bool CStatisticsStore::ReadSection(PluginStatistics& section, HKEY key) {
  for (const StoredPair& pair : kPairs) {
    ReadValue(key, pair.count_name, &(section.*pair.count));
    ReadValue(key, pair.size_name, &(section.*pair.size));
  }
  return true;
}
