#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

// Plain file calls the benchmarks' anchors share.

// Hands each entry of one folder but "." and ".." to `take`, through the
// fastest search the system offers.
template <typename Take>
void PlainList(const std::wstring& folder, const wchar_t* mask, Take take) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileExW((folder + L"\\" + mask).c_str(), FindExInfoBasic, &found,
                                   FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") take(found);
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

// erase_floor.c's work on one file through Wine: the file's size in bytes of
// the pattern (0: 0xFF, 1: random) in 64 KiB writes, one flush, the delete.
inline bool PlainEraseFile(const std::wstring& path, int pattern) {
  static const std::vector<unsigned char> chunks[2] = {
      std::vector<unsigned char>(65536, 0xFF), [] {
        std::vector<unsigned char> random(65536);
        for (unsigned char& byte : random) byte = static_cast<unsigned char>(std::rand());
        return random;
      }()};
  const std::vector<unsigned char>& chunk = chunks[pattern == 1 ? 1 : 0];
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size = {};
  bool written = GetFileSizeEx(file, &size) != FALSE;
  for (LONGLONG done = 0; written && done < size.QuadPart;) {
    DWORD length = static_cast<DWORD>(std::min<LONGLONG>(65536, size.QuadPart - done)), count = 0;
    written = WriteFile(file, chunk.data(), length, &count, nullptr) && count > 0;
    done += count;
  }
  written = written && FlushFileBuffers(file);
  CloseHandle(file);
  return DeleteFileW(path.c_str()) && written;
}
