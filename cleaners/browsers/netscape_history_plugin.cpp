#include "cleaners/browsers/netscape_history_plugin.h"

#include "cleaners/browsers/netscape_history.h"

CNetscapeHistoryPlugin::CNetscapeHistoryPlugin(CPluginOwner* owner)
    : CNetscapeCountPlugin(L"NetscapeHistory", L"Browsing History", owner) {}

int CNetscapeHistoryPlugin::Scan() { return ScanWith(&GetNetscapeHistory); }

int CNetscapeHistoryPlugin::Erase() {
  EraseTally went;
  atRestart = false;
  erased = DeleteNetscapeHistory(went, &atRestart);
  if (atRestart) rebootNeeded = true;
  if (erased && !atRestart) {
    // Every address the scan found went with the files.
    went.count = 0;
    for (const CDomainEntry* domain : view) went.count += domain->count;
  }
  // An erase that failed in part, or left a file for the restart, counts the
  // files that went.
  if (went.count != 0 || went.bytes != 0) AddErased(went);
  return erased ? kResultDone : kResultErrors;
}
