/*
 * Keeps the black and white lists, each loaded on first use, and fails a cookie erase in advance
 * when the white list cannot be read.
 */
#include "cleaners/browsers/web_lists.h"

#include <string>

#include "engine/stats_sink.h"
#include "services/log.h"
#include "services/reg_value.h"

namespace {

CDomainList WebBlackList;
CDomainList WebWhiteList;
bool blackListBound = false;
bool whiteListBound = false;

CDomainList& Bind(CDomainList& list, bool& bound, const wchar_t* file, bool no_save_at_exit) {
  // Loading again would put the file's state over changes made in memory, so it happens once.
  if (!bound) {
    list.filePath = file;
    list.Load(nullptr);
    list.noSaveAtExit = no_save_at_exit;
    bound = true;
  }
  return list;
}

}  // namespace

CDomainList& GetBlackList() { return Bind(WebBlackList, blackListBound, kBlackListFile, true); }

CDomainList& GetWhiteList() { return Bind(WebWhiteList, whiteListBound, kWhiteListFile, false); }

CString GetBlackListAddress() {
  CRegString address(HKEY_LOCAL_MACHINE, kSettingsKey, kBlackListAddressValue,
                     kDefaultBlackListAddress);
  address.SetNoWrite(true);
  // A value that is present but empty gives the default too.
  return address.value.IsEmpty() ? CString(kDefaultBlackListAddress) : address.value;
}

bool KeepCookiesWhileWhiteListUnread(CDomainMap& domains, CStatsSinkBase* sink) {
  const CDomainList& white = GetWhiteList();
  if (!white.unreadable) return false;
  std::wstring line = L"White list unreadable, no cookie erased: " + white.filePath + L"\n";
  Log(L"%s", line.c_str());
  EraseTally failed;
  for (auto& [key, domain] : domains) {
    // Domains in other states keep them. Two marked domains of 3 and 5 items are reported as 8
    // failed, and no domain is left marked for erase.
    if (domain.state != kDomainToErase) continue;
    domain.state = kDomainFailed;
    failed.count += domain.count;
    failed.bytes += domain.size;
  }
  if (sink && failed.count != 0) sink->AddFailed(failed);
  return true;
}
