/*
 * Builds, inspects and deletes a registry tree of AutoComplete entries below the current user's
 * SID, one step for each probe command. Make, Check and Remove keep nothing in memory between
 * runs; they find the same tree again because they derive its paths from Top. Results go to
 * standard output as one line, with an exit code beside it.
 */
#include "tests/e2e/app/probe_ieforms.h"

#include <windows.h>

#include <cstdio>

#include "tests/services/key_locks.h"

namespace {

constexpr wchar_t kProvider[] = L"Software\\Microsoft\\Protected Storage System Provider";
constexpr wchar_t kType[] = L"e161255a-37c3-11d2-bcaa-00c04fd929db";
constexpr const wchar_t* kEntries[] = {L"e2e-field:StringData", L"e2e-field:otherdata",
                                       L"http://www.forms.quentor-erase.example/login:StringData",
                                       L"<b>e2e</b>:StringData", L"e2e-index:StringIndex"};

std::wstring Top() { return kProvider + (L"\\" + UserSidText()); }
std::wstring TypeKey() { return Top() + L"\\Data\\" + kType; }
std::wstring OtherType() { return Top() + L"\\Data\\e2e-other-type"; }

int Make() {
  bool made = CreateKey(HKEY_CURRENT_USER, OtherType() + L"\\kept");
  for (const wchar_t* entry : kEntries) {
    // The type key appears twice on the way to an entry: Data\TYPE\TYPE\e2e-field:StringData.
    // CreateKey stands before "&& made", so one failure does not stop the later entries.
    made = CreateKey(HKEY_CURRENT_USER, TypeKey() + L"\\" + kType + L"\\" + entry) && made;
  }
  // The lock comes last, because the keys above are created inside the tree it closes.
  made = LockTree(HKEY_CURRENT_USER, Top(), kSystemOnly) && made;
  std::printf("%s\n", made ? "made" : "failed");
  return made ? 0 : 2;
}

int Check() {
  // The exit code is 0 whatever is found, so a caller has to read the line.
  std::printf("type:%s other:%s top:%ls data:%ls\n",
              KeyExists(HKEY_CURRENT_USER, TypeKey()) ? "present" : "gone",
              KeyExists(HKEY_CURRENT_USER, OtherType() + L"\\kept") ? "kept" : "gone",
              DaclText(HKEY_CURRENT_USER, Top()).c_str(),
              DaclText(HKEY_CURRENT_USER, Top() + L"\\Data").c_str());
  return 0;
}

int Remove() {
  RemoveLockedTree(HKEY_CURRENT_USER, Top());
  // Only when no other user's tree is left in it.
  RegDeleteKeyW(HKEY_CURRENT_USER, kProvider);
  std::printf("%s\n", KeyExists(HKEY_CURRENT_USER, Top()) ? "failed" : "removed");
  return 0;
}

}  // namespace

bool RunIEFormsProbeCommand(const std::wstring& command, int, wchar_t**, int* exit_code) {
  if (command == L"forms-make") {
    *exit_code = Make();
  } else if (command == L"forms-check") {
    *exit_code = Check();
  } else if (command == L"forms-remove") {
    *exit_code = Remove();
  } else {
    return false;
  }
  return true;
}
