#pragma once

#include <string>

#include "engine/plugin_data_source.h"
#include "framework/cfile.h"

// A ".pld" file read field by field; text in the machine's ANSI code page.
class CDataFile : public CFile, public PluginDataSource {
 public:
  bool Open(const wchar_t* path, UINT flags, CFileException* error = nullptr) override;
  void Close() override;
  bool IsEOF() const;
  bool ReadString(std::wstring* out);

  size_t ReadBytes(void* buffer, size_t count) override;
  uint64_t BytesLeft() const override;
  std::wstring ToWide(const std::string& bytes) const override;

 private:
  uint64_t length_ = 0;
  uint64_t position_ = 0;
};
