#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "cleaners/browsers/domain_entry.h"
#include "cleaners/browsers/domain_lines.h"
#include "framework/cstring.h"

class CProgressReporter;
class CStatsSinkBase;

// The scan's line count of each key, by the path of its cookies file.
using CookieFileKeys = std::map<std::wstring, std::map<std::wstring, int32_t>>;

// A file that a killed rewrite left beside "cookies.txt": the old text's
// second name, or the new text before it was moved in.
struct CookieLeftover {
  CString path;
  uint64_t size = 0;
  int state = kDomainToErase;  // then kDomainErased or kDomainFailed
  bool atRestart = false;      // erased, but only at the next restart
};

struct CookieScanFiles {
  CookieFileKeys keys;
  std::vector<CookieLeftover> leftovers;
};

// Counts the cookie lines of every profile's "cookies.txt" by domain and,
// when `files` is given, records the keys of each file and the leftovers of
// the rewrite in each profile. A rewrite cut between moving the old file
// aside and moving the new one in gets its new text moved in first. False
// when a file could not be read, on a cancel, or without an application-data
// folder.
bool GetNetscapeCookies(CDomainMap& domains, CProgressReporter* reporter,
                        CookieScanFiles* files = nullptr);

// Appends the rewrite's leftovers in a folder (ending with a backslash).
void FindCookieLeftovers(const CString& folder, std::vector<CookieLeftover>& leftovers);

// Erases the leftovers, overwriting them first with `overwrite`; each ends
// erased, left for the next restart (which sets *restart), or failed, and
// reaches the sink as one item. The two texts of a swap cut between its
// moves (IsCutSwapText) are left as they are and fail, the log saying why.
// True when all went or wait for the restart.
bool EraseCookieLeftovers(std::vector<CookieLeftover>& leftovers, bool overwrite, bool* restart,
                          CStatsSinkBase* sink);

// kLink: the name is a link, left as it is with what it points to.
enum class CookieFileStatus { kRewritten, kMissing, kReadFailed, kWriteFailed, kLink };

struct CookieFileResult {
  CookieFileStatus status = CookieFileStatus::kMissing;
  std::vector<std::wstring> dropped;  // the keys of the lines taken out
  DWORD error = 0;                    // of a failed read or write
  bool wipeFailed = false;            // the old data could not be overwritten
  bool oldAtRestart = false;          // ... and goes, unwritten, at the next restart
};

// Rewrites a cookies file without the cookie lines that `keep` refuses. The
// whole file is read first; the new text goes to a flushed file beside it
// that is moved over it in one step, so the file always holds either text.
// With `overwrite`, a second name keeps the old data until the move, and is
// then overwritten and deleted (SwapInOverwritingOld). A name that is a link
// is left as it is.
CookieFileResult RewriteCookieFile(const CString& path,
                                   const std::function<bool(const std::wstring&)>& keep,
                                   bool overwrite);

// Takes one file's rewrite into the domains' states and the sink: the keys of
// lines that could not be taken out, or whose old bytes could not be
// overwritten, end failed (for a file that cannot be read, the keys the scan
// saw there that `keep` refuses). False when the file failed.
bool TallyCookieFile(const CString& path, const CookieFileResult& file,
                     const std::function<bool(const std::wstring&)>& keep,
                     const CookieFileKeys* scanned, CDomainMap& domains, CStatsSinkBase* sink);

struct CookieEraseRule {
  bool overwrite = true;
  bool deleteBlackListedOnly = false;
  const DomainLines* whiteList = nullptr;
  const DomainLines* blackList = nullptr;
  // What the scan saw in each file, for a file that cannot be read again.
  const CookieFileKeys* scanned = nullptr;
  // Set when an old text was left for the next restart.
  bool* restart = nullptr;
};

// Rewrites every profile's "cookies.txt" without the lines of the domains in
// the erase state. A line of a domain the scan did not see is kept when
// white-listed or, with deleteBlackListedOnly, not black-listed. Domains of
// lines that could not be taken out end failed (for a file that cannot be
// read, the lines the scan saw there); the others to erase end erased. True
// when every file was rewritten (and overwritten) or missing, and without an
// application-data folder; false on a cancel.
bool UpdateNetscapeCookies(CDomainMap& domains, const CookieEraseRule& rule,
                           CProgressReporter* reporter, CStatsSinkBase* sink);
