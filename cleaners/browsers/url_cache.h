#pragma once

#include "cleaners/browsers/domain_entry.h"

class CProgressReporter;
class CStatsSinkBase;

// The kinds of Internet Explorer URL cache entries.
enum class UrlCacheKind {
  History = 0,
  Cookies = 1,
  Files = 2,
};

// Scan results.
enum UrlCacheScanResult {
  kCacheScanned = 0,
  kCacheScanFailed = 1,
  kCacheScanCancelled = 3,
};

// Erase results.
enum UrlCacheEraseResult {
  kCacheEraseDone = 0,
  kCacheEraseCancelled = 3,
};

// Adds the cache entries of one kind to the map, grouped by domain key. The
// reporter and the sink of these routines may be null.
int ScanUrlCache(UrlCacheKind kind, CDomainMap& domains, CProgressReporter* reporter);
int ScanIEHistory(CDomainMap& domains, CProgressReporter* reporter);
int ScanIECookies(CDomainMap& domains, CProgressReporter* reporter);
int ScanIECache(CDomainMap& domains, CProgressReporter* reporter);

// Deletes the entries of every domain in state 1, overwriting their local
// files first when asked; 0 done, 3 cancelled. A domain ends erased (3) or
// failed (2); the sink hears of every item erased and every item failed.
int UpdateIECache(CDomainMap& domains, bool overwrite, CProgressReporter* reporter,
                  CStatsSinkBase* sink);
int UpdateIEHistory(CDomainMap& domains, CProgressReporter* reporter, CStatsSinkBase* sink);
int UpdateIECookies(CDomainMap& domains, bool overwrite, CProgressReporter* reporter,
                    CStatsSinkBase* sink);
int UpdateIECacheFiles(CDomainMap& domains, bool overwrite, CProgressReporter* reporter,
                       CStatsSinkBase* sink);
