// Linked into the program as the cancel test runs it: a run can be held at a
// look for a cancel the test chooses, whatever the machine's speed.
//   While the file "hold" lies in the folder that QE_ERASE_HOLD names, holding
//   a number N and, after a space, a cleaner's id, the Nth look for a cancel
//   of that cleaner (of any, without an id) since the file appeared takes the
//   file away, writes "held" beside it and waits for the cancel event; the
//   look then answers whether the run was cancelled, as every look does.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "engine/plugin.h"
#include "engine/progress_reporter.h"
#include "framework/scoped_handle.h"

namespace {

// Only a test that hung leaves a run held this long.
constexpr DWORD kHoldBoundMs = 300000;

std::wstring HoldFolder() {
  wchar_t folder[MAX_PATH] = L"";
  DWORD length = GetEnvironmentVariableW(L"QE_ERASE_HOLD", folder, MAX_PATH);
  return length > 0 && length < MAX_PATH ? std::wstring(folder) : std::wstring();
}

bool IsSet(HANDLE event) { return event && WaitForSingleObject(event, 0) == WAIT_OBJECT_0; }

struct Hold {
  int looks = 0;
  std::wstring cleaner;  // empty for any
};

// What the file holds; a hold at the first look when it cannot be read.
Hold ReadHold(const std::wstring& path) {
  ScopedHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  char text[128] = "";
  DWORD read = 0;
  if (!file.IsValid() || !ReadFile(file.Get(), text, sizeof(text) - 1, &read, nullptr)) return {};
  std::string line(text, read);
  size_t space = line.find(' ');
  Hold hold{std::atoi(line.c_str()), {}};
  if (space != std::string::npos) hold.cleaner.assign(line.begin() + space + 1, line.end());
  return hold;
}

bool WriteEmptyFile(const std::wstring& path) {
  ScopedHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  return file.IsValid();
}

// Runs on the worker's thread; one worker runs at a time.
bool HeldLook(const CPlugin* owner, HANDLE cancel_event) {
  static const std::wstring folder = HoldFolder();
  static int looks = 0;
  static Hold hold_at;
  const std::wstring hold = folder + L"\\hold";
  if (folder.empty() || GetFileAttributesW(hold.c_str()) == INVALID_FILE_ATTRIBUTES) {
    looks = 0;
    return IsSet(cancel_event);
  }
  if (looks == 0) hold_at = ReadHold(hold);
  if (!hold_at.cleaner.empty() && (!owner || owner->GetId() != hold_at.cleaner.c_str())) {
    return IsSet(cancel_event);
  }
  if (++looks < hold_at.looks) return IsSet(cancel_event);
  looks = 0;
  if (DeleteFileW(hold.c_str()) && WriteEmptyFile(folder + L"\\held")) {
    WaitForSingleObject(cancel_event, kHoldBoundMs);
  }
  return IsSet(cancel_event);
}

[[maybe_unused]] const bool installed = (CProgressReporter::SetCancelCheck(&HeldLook), true);

}  // namespace
