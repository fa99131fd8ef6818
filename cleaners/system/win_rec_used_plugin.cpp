/*
 * Scan fills the document list from the Recent folder, and Erase passes that same list on for
 * removal along with the folder's remaining content. The two pages and OpenDoc read the list, so
 * it has to stay filled between a scan and the report.
 */
#include "cleaners/system/win_rec_used_plugin.h"

#include "cleaners/system/windows_recent_docs.h"
#include "engine/progress_reporter.h"
#include "engine/stats_sink.h"
#include "htmlview/html_element.h"
#include "services/text_file.h"

namespace {

// At most one progress notice a second reaches the window.
constexpr DWORD kProgressInterval = 1000;

}  // namespace

CWinRecUsedPlugin::CWinRecUsedPlugin(CPluginOwner* owner)
    : CRecentDocPlugin(L"WinRecUsed", L"Windows recently used documents", owner) {}

CWinRecUsedPlugin::~CWinRecUsedPlugin() {
  // The worker must be gone before the list it uses.
  WaitForWorker();
}

int CWinRecUsedPlugin::Scan() {
  // The listing only appends, so without this a second scan would show its documents twice.
  documents.clear();
  CString prefix = LoadTextFileUtf8(GetPluginsHtmlFolder() + L"Scaning.html");
  CProgressReporter reporter(this, prefix, cancelEvent);
  reporter.SetInterval(kProgressInterval);
  const bool listed = ListWindowsRecentDocs(documents, &reporter);
  // Asked first because a cancelled listing also returns false and would otherwise count as an
  // error.
  if (reporter.IsCancelled()) return kResultCancelled;
  return listed ? kResultDone : kResultErrors;
}

int CWinRecUsedPlugin::Erase() {
  CString prefix = LoadTextFileUtf8(GetPluginsHtmlFolder() + L"Clearing.html");
  CStatsSink sink(this);
  CProgressReporter reporter(this, prefix, cancelEvent);
  // One flag stands for the whole list: a single shortcut that fails gives every report row the
  // error result.
  erased = ClearWindowsRecentDocs(true, documents, &reporter, &sink);
  if (reporter.IsCancelled()) return kResultCancelled;
  return erased ? kResultDone : kResultErrors;
}

int CWinRecUsedPlugin::RenderDetails(ElementRef element) {
  return RenderDocDetails(std::move(element), L"#windocid#", {{documents, L"WinDocId-", resOk}});
}

int CWinRecUsedPlugin::RenderReport(ElementRef element) {
  return RenderDocReport(std::move(element),
                         {{documents, L"WinDocId-", erased ? resErased : resError}});
}

void CWinRecUsedPlugin::OpenDoc(int n) const { OpenListedDoc(documents, n); }
