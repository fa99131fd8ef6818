#pragma once

#include "cleaners/browsers/domain_list.h"
#include "cleaners/browsers/domain_view.h"
#include "framework/cstring.h"

inline constexpr wchar_t kBlackListFile[] = L"files\\web_blacklist.txt";
inline constexpr wchar_t kWhiteListFile[] = L"files\\web_whitelist.txt";

// The setting that holds the black list's download address.
inline constexpr wchar_t kSettingsKey[] = L"SOFTWARE\\QuentorEraser";
inline constexpr wchar_t kBlackListAddressValue[] = L"BlackListUrl";
inline constexpr wchar_t kDefaultBlackListAddress[] =
    L"http://www.quentoreraser.example/quentoreraser/blacklist.txt";

// The process's two lists, bound to their files and read on first use. The
// black list is written only by a download; the white list also at exit.
CDomainList& GetBlackList();
CDomainList& GetWhiteList();

CString GetBlackListAddress();

class CStatsSinkBase;

// While the white list's file is there but cannot be read, no domain is known
// to be off it: a cookie cleaner's erase then leaves every domain it marked
// for erase, each one failed. True when the erase must stop so.
bool KeepCookiesWhileWhiteListUnread(CDomainMap& domains, CStatsSinkBase* sink);
