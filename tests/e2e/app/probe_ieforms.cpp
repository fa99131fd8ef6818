#include "tests/e2e/app/probe_ieforms.h"

#include <windows.h>

#include <cstdio>

#include "tests/services/key_locks.h"

namespace {

constexpr wchar_t kProvider[] = L"Software\\Microsoft\\Protected Storage System Provider";
constexpr wchar_t kType[] = L"e161255a-37c3-11d2-bcaa-00c04fd929db";
constexpr wchar_t kPlugins[] = L"SOFTWARE\\QuentorEraser\\Plugins";
constexpr const wchar_t* kEntries[] = {L"e2e-field:StringData", L"e2e-field:otherdata",
                                       L"http://www.forms.quentor-erase.example/login:StringData",
                                       L"<b>e2e</b>:StringData", L"e2e-index:StringIndex"};

std::wstring Top() { return kProvider + (L"\\" + UserSidText()); }
std::wstring TypeKey() { return Top() + L"\\Data\\" + kType; }
std::wstring OtherType() { return Top() + L"\\Data\\e2e-other-type"; }

int Make() {
  bool made = CreateKey(HKEY_CURRENT_USER, OtherType() + L"\\kept");
  for (const wchar_t* entry : kEntries) {
    made = CreateKey(HKEY_CURRENT_USER, TypeKey() + L"\\" + kType + L"\\" + entry) && made;
  }
  made = LockTree(HKEY_CURRENT_USER, Top(), kSystemOnly) && made;
  std::printf("%s\n", made ? "made" : "failed");
  return made ? 0 : 2;
}

int Check() {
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

int Cleaners(int count, wchar_t** settings) {
  int set = 0;
  for (int index = 0; index < count; ++index) {
    std::wstring setting = settings[index];
    size_t equals = setting.find(L'=');
    if (equals == std::wstring::npos) continue;
    DWORD on = setting.substr(equals + 1) == L"1" ? 1 : 0;
    if (RegSetKeyValueW(HKEY_LOCAL_MACHINE, kPlugins, setting.substr(0, equals).c_str(), REG_DWORD,
                        &on, sizeof(on)) == ERROR_SUCCESS) {
      ++set;
    }
  }
  std::printf("%d\n", set);
  return set == count ? 0 : 2;
}

}  // namespace

bool RunIEFormsProbeCommand(const std::wstring& command, int argc, wchar_t** argv, int* exit_code) {
  if (command == L"forms-make") {
    *exit_code = Make();
  } else if (command == L"forms-check") {
    *exit_code = Check();
  } else if (command == L"forms-remove") {
    *exit_code = Remove();
  } else if (command == L"cleaners") {
    *exit_code = Cleaners(argc - 2, argv + 2);
  } else {
    return false;
  }
  return true;
}
