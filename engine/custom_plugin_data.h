#pragma once

#ifdef _WIN32
#include <windows.h>
#else
struct HKEY__;
using HKEY = HKEY__*;
#endif

#include <cstdint>
#include <string>
#include <vector>

#include "engine/plugin_data_source.h"

// Files larger than this are not read.
inline constexpr uint64_t kMaxPluginFileBytes = 16 * 1024 * 1024;

// A rule's `type`, for files and registry values alike: one file (value), the
// matching ones of a folder (key), or of a folder (key) and all below it.
enum RuleType { kOneFile = 0, kFolderFiles = 2, kFolderTree = 3 };

inline constexpr int kRuleErased = 2;
inline constexpr int kRuleError = 3;

// A root key as a ".pld" file gives it: a 32-bit number, sign-extended as the
// predefined roots are.
inline HKEY RootKeyFromInt(int32_t root) {
  return reinterpret_cast<HKEY>(static_cast<intptr_t>(root));
}

struct CPluginFileRule {
  std::wstring path;
  std::wstring expandedPath;
  int type = 0;
  std::vector<std::wstring> exclusions;
  std::vector<std::wstring> unusedTexts;
  std::wstring mask = L"*.*";
  uint8_t unusedByte1 = 0;
  uint8_t wipe = 0;
  uint8_t unusedByte2 = 0;
  uint8_t unusedBytes[16] = {};
  int state = 0;
  int32_t unusedInt = 0;
};

struct CPluginRegRule {
  std::wstring key;
  std::wstring valueName;
  std::wstring pattern;
  HKEY root = RootKeyFromInt(static_cast<int32_t>(0x80000001));
  int state = 0;
  int type = 0;
};

struct PluginTextRecord {
  std::wstring first;
  std::wstring second;
  int32_t number = 0;
};

struct PluginRegRecord {
  std::wstring key;
  std::wstring valueName;
  int32_t root = 0;
  int32_t type = 0;
  std::wstring pattern;
  std::wstring text;
  int32_t number1 = 0;
  int32_t number2 = 0;
};

struct PluginListRecord {
  std::wstring text;
  int32_t number = 0;
  std::vector<std::wstring> texts;
};

// The contents of one ".pld" file.
class CCustomPluginData {
 public:
  CCustomPluginData() { Reset(); }
  virtual ~CCustomPluginData() = default;

  void Reset();
  // False unless the marker matched and every field present was read whole.
  virtual bool Read(PluginDataSource& source);

  int32_t unusedInt = 0;
  std::vector<CPluginFileRule> fileRules;
  std::vector<CPluginRegRule> regRules;
  std::vector<std::wstring> unusedTexts1;
  std::vector<std::wstring> unusedTexts2;
  std::vector<std::wstring> unusedTexts3;
  std::vector<PluginTextRecord> textRecords;
  std::vector<PluginRegRecord> regRecords;
  std::vector<PluginListRecord> listRecords;
  std::wstring name;
  std::wstring description;
  int32_t trailerInt = 0;
  std::wstring trailerText;
  uint8_t defaultEnabled = 0;
  std::wstring lastText;
};

inline constexpr char kPluginMarker[] = "[&&^%&A c t i o n##]";
