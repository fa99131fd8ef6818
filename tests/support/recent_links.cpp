/*
 * Finds the user's Recent folder and writes shortcut files through the shell's link object,
 * reporting failure as an empty path or false.
 */
#include "tests/support/recent_links.h"

#include <shlobj.h>

#include "framework/ref_ptr.h"

std::wstring RecentFolder() {
  wchar_t path[MAX_PATH] = L"";
  // TRUE has the folder created when it does not exist yet.
  if (!SHGetSpecialFolderPathW(nullptr, path, CSIDL_RECENT, TRUE)) return {};
  return path;
}

bool SaveShortcut(const std::wstring& link_path, const std::wstring& target) {
  IShellLinkW* raw = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&raw)))) {
    return false;
  }
  auto link = RefPtr<IShellLinkW>::Adopt(raw);
  // A missing target gives S_FALSE; the link is saved all the same.
  if (FAILED(link->SetPath(target.c_str()))) return false;
  IPersistFile* persist = nullptr;
  // Saving is a second interface of the same link object, so the target set above is what gets
  // written.
  if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist)))) {
    return false;
  }
  auto file = RefPtr<IPersistFile>::Adopt(persist);
  return SUCCEEDED(file->Save(link_path.c_str(), TRUE));
}
