#include "cleaners/browsers/web_lists.h"

#include "services/reg_value.h"

namespace {

CDomainList WebBlackList;
CDomainList WebWhiteList;
bool blackListBound = false;
bool whiteListBound = false;

CDomainList& Bind(CDomainList& list, bool& bound, const wchar_t* file, bool no_save_at_exit) {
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
  return address.value.IsEmpty() ? CString(kDefaultBlackListAddress) : address.value;
}
