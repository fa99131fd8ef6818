// Linked into the program as the swap test runs it: a tree erase can be held
// just after it listed a folder, so that the test can swap a subfolder for a
// link there, as another user could at any moment.
//   While the file "tree-hold" lies in the folder that QE_ERASE_HOLD names,
//   holding a folder's name, the next tree erase that has listed a folder of
//   that name takes the file away, writes "tree-held" beside it and goes on
//   once the test has removed "tree-held".
#include <windows.h>

#include <string>

#include "framework/scoped_handle.h"
#include "services/tree_erase_hook.h"

namespace {

// Only a test that hung leaves an erase held this long.
constexpr DWORD kHoldBoundMs = 300000;
constexpr DWORD kNoticeWaitMs = 1000;

std::wstring HoldFolder() {
  wchar_t folder[MAX_PATH] = L"";
  DWORD length = GetEnvironmentVariableW(L"QE_ERASE_HOLD", folder, MAX_PATH);
  return length > 0 && length < MAX_PATH ? std::wstring(folder) : std::wstring();
}

bool Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::wstring ReadName(const std::wstring& path) {
  ScopedHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  char text[MAX_PATH] = "";
  DWORD read = 0;
  if (!file.IsValid() || !ReadFile(file.Get(), text, sizeof(text) - 1, &read, nullptr)) return {};
  return std::wstring(text, text + read);
}

bool IsNamed(const CString& folder, const std::wstring& name) {
  const std::wstring& path = folder.str();
  return !name.empty() && path.size() > name.size() &&
         path[path.size() - name.size() - 1] == L'\\' && path.ends_with(name);
}

bool WriteEmptyFile(const std::wstring& path) {
  ScopedHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  return file.IsValid();
}

// Waits for the name to go, woken by every change of the folder's names.
void WaitUntilGone(const std::wstring& folder, const std::wstring& path) {
  HANDLE notice = FindFirstChangeNotificationW(folder.c_str(), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME);
  const ULONGLONG until = GetTickCount64() + kHoldBoundMs;
  while (Exists(path) && GetTickCount64() < until) {
    if (notice == INVALID_HANDLE_VALUE) {
      WaitForSingleObject(GetCurrentProcess(), kNoticeWaitMs);
      continue;
    }
    WaitForSingleObject(notice, kNoticeWaitMs);
    FindNextChangeNotification(notice);
  }
  if (notice != INVALID_HANDLE_VALUE) FindCloseChangeNotification(notice);
}

void HoldAfterListing(TreeErasePoint point, const CString& folder) {
  static const std::wstring hold_folder = HoldFolder();
  if (point != TreeErasePoint::kListed || hold_folder.empty()) return;
  const std::wstring hold = hold_folder + L"\\tree-hold";
  if (!Exists(hold) || !IsNamed(folder, ReadName(hold))) return;
  const std::wstring held = hold_folder + L"\\tree-held";
  if (DeleteFileW(hold.c_str()) && WriteEmptyFile(held)) WaitUntilGone(hold_folder, held);
}

[[maybe_unused]] const bool installed = (SetTreeEraseHook(&HoldAfterListing), true);

}  // namespace
