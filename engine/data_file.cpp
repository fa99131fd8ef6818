/*
 * Gives the plugin field readers a CFile that knows how many bytes are left. Open takes the length
 * once and Close clears it. Only ReadBytes moves position_ forward, so a direct Read or a seek
 * would put the count out of step.
 */
#include "engine/data_file.h"

#include <algorithm>

bool CDataFile::Open(const wchar_t* path, UINT flags, CFileException* error) {
  if (!CFile::Open(path, flags, error)) return false;
  length_ = GetLength();
  position_ = 0;
  return true;
}

void CDataFile::Close() {
  CFile::Close();
  length_ = position_ = 0;
}

bool CDataFile::IsEOF() const { return position_ >= length_; }

bool CDataFile::ReadString(std::wstring* out) { return ReadPluginString(*this, out); }

size_t CDataFile::ReadBytes(void* buffer, size_t count) {
  // A request past the end is cut to what is left, so callers must compare the returned count.
  size_t wanted = static_cast<size_t>(std::min<uint64_t>(count, BytesLeft()));
  UINT read = wanted ? Read(buffer, static_cast<UINT>(wanted)) : 0;
  position_ += read;
  return read;
}

uint64_t CDataFile::BytesLeft() const { return position_ < length_ ? length_ - position_ : 0; }

std::wstring CDataFile::ToWide(const std::string& bytes) const {
  if (bytes.empty()) return std::wstring();
  int size = static_cast<int>(bytes.size());
  std::wstring wide(bytes.size(), L'\0');
  int made = MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, wide.data(), size);
  wide.resize(made > 0 ? static_cast<size_t>(made) : 0);
  return wide;
}
