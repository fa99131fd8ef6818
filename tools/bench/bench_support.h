#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "cleaners/browsers/domain_view.h"
#include "engine/plugin.h"
#include "engine/plugin_owner.h"

// The benchmarks' clock and the owner of the cleaners they drive.

inline double Seconds() {
  LARGE_INTEGER now, frequency;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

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

// Takes no notice of anything; the options are the defaults.
class QuietOwner : public CPluginOwner {
 public:
  CString GetLanguage() override { return L"English"; }
  OptionMap GetOptions() override { return {}; }
  void PostProgress(const CString&, int, int, const std::wstring&) override {}
  void NotifyScanDone(const CString&, int) override {}
  void NotifyEraseDone(const CString&, int) override {}
};

// A domain cleaner with a given map, as a scan would leave it.
template <typename Cleaner>
class ScannedCleaner : public Cleaner {
 public:
  ScannedCleaner(CPluginOwner* owner, bool (*order)(const CDomainEntry*, const CDomainEntry*))
      : Cleaner(owner), order_(order) {}
  void Use(const CDomainMap& map) {
    this->view.clear();
    this->domains = map;
    BuildDomainView(this->domains, this->view, order_);
    this->state = kScanned;
  }

 private:
  bool (*order_)(const CDomainEntry*, const CDomainEntry*);
};
