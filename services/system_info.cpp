#include "services/system_info.h"

#include <windows.h>

#include <atomic>
#include <vector>

namespace {

// -1: no override, otherwise the forced answer.
std::atomic<int> nt_override{-1};

}  // namespace

void SetWindowsNTOverride(std::optional<bool> forced) {
  nt_override = forced ? static_cast<int>(*forced) : -1;
}

bool IsWindowsNT() {
  int forced = nt_override;
  if (forced >= 0) return forced != 0;
  OSVERSIONINFOW info = {};
  info.dwOSVersionInfoSize = sizeof(info);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  bool known = GetVersionExW(&info);
#pragma GCC diagnostic pop
  return known && info.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

namespace {

CString ReadVersionString(const CString& path) {
  CString answer = L"0.0.0.0";
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeW(path, &handle);
  if (size == 0) return answer;
  std::vector<BYTE> info(size);
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT fixed_size = 0;
  if (!GetFileVersionInfoW(path, 0, size, info.data()) ||
      !VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixed_size) ||
      !fixed || fixed_size < sizeof(VS_FIXEDFILEINFO)) {
    return answer;
  }
  // The fields are taken from the product and the file version as the about
  // window always showed them; for the program's own file both are the same.
  wchar_t text[64];
  swprintf(text, 64, L"%u.%u.%u.%u", HIWORD(fixed->dwProductVersionMS),
           LOWORD(fixed->dwFileVersionMS), HIWORD(fixed->dwFileVersionLS),
           LOWORD(fixed->dwProductVersionLS));
  return CString(text);
}

}  // namespace

CString GetFileVersionString(const CString& path) {
  static CString cached_path;
  static CString cached_answer;
  if (!cached_path.IsEmpty() && path == cached_path) return cached_answer;
  cached_answer = ReadVersionString(path);
  cached_path = path;
  return cached_answer;
}
