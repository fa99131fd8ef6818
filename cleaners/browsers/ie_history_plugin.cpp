/*
 * Lists the browsing history by domain and erases it in two passes, first the entries of the
 * domains and then the whole History folder. Scan fills the domain map and builds view, the sorted
 * pointers that both pages and the click handler use. Erase marks the domains through their state
 * and keeps the outcome of the folder pass in folderErase; the report reads both, so they must
 * last until the next erase or scan.
 */
#include "cleaners/browsers/ie_history_plugin.h"

#include <shlobj.h>

#include "cleaners/browsers/cache_folders.h"
#include "cleaners/browsers/domain_cleaner_text.h"
#include "cleaners/browsers/url_cache.h"
#include "cleaners/browsers/visit_dates.h"
#include "cleaners/browsers/white_list_click.h"
#include "engine/progress_reporter.h"
#include "engine/stats_sink.h"
#include "htmlview/html_element.h"
#include "htmlview/html_fragment.h"
#include "services/text_file.h"

namespace {

CString Hits(const CDomainEntry& domain) { return DecimalText(static_cast<uint32_t>(domain.hits)); }

}  // namespace

CIEHistoryPlugin::CIEHistoryPlugin(CPluginOwner* owner)
    : CPlugin(L"IEHistory", L"Browsing History", owner) {}

CIEHistoryPlugin::~CIEHistoryPlugin() {
  // The worker must be gone before the map it uses.
  WaitForWorker();
}

int CIEHistoryPlugin::Scan() {
  CString prefix = LoadTextFileUtf8(GetPluginsHtmlFolder() + L"Scaning.html");
  view.clear();
  domains.clear();
  CProgressReporter reporter(this, prefix, cancelEvent);
  int result = ScanIEHistory(domains, &reporter);
  // A cancelled scan leaves the view empty, so rows gathered so far are not shown.
  if (reporter.IsCancelled()) return kResultCancelled;
  BuildDomainView(domains, view, &CompareDomainsByHits);
  return result;
}

int CIEHistoryPlugin::Erase() {
  CString prefix = LoadTextFileUtf8(GetPluginsHtmlFolder() + L"Clearing.html");
  // Marks each domain afresh, including one that an earlier erase left as failed.
  for (auto& [key, domain] : domains) domain.state = kDomainToErase;
  // Cleared up front, so that a cancel or a missing folder does not leave the numbers of the
  // previous erase for the report.
  folderErase = {};

  CProgressReporter reporter(this, prefix, cancelEvent);
  CStatsSink sink(this);
  // A cancel in the first pass ends the erase before the folder is touched. The reporter is asked
  // as well, for a cancel that the return value does not show.
  if (UpdateIEHistory(domains, &reporter, &sink) == kCacheEraseCancelled ||
      reporter.IsCancelled()) {
    return kResultCancelled;
  }
  CString folder;
  // Without a History folder the second pass is skipped and the domains alone decide the result.
  if (FindHistoryFolder(&folder)) {
    folderErase = EraseWholeFolder(folder, &rebootNeeded, &reporter, &sink);
  }
  // One failed item in the folder makes the whole erase end with errors, whatever the domains'
  // states say.
  if (folderErase.failed.count != 0) return kResultErrors;
  return DomainEraseResult(domains);
}

bool CIEHistoryPlugin::FindHistoryFolder(CString* folder) {
  return FindUrlCacheFolder(CSIDL_HISTORY, folder);
}

int CIEHistoryPlugin::RenderDetails(ElementRef element) {
  if (GetState() == kNotScanned || !element) return kViewWrongState;
  auto [page, row, total, rows] = LoadDomainPage(*this, DomainPage::kDetails, domains.empty());
  // Numbers the rows from 1 in the order of the view, so three domains give 1, 2, 3.
  std::vector<size_t> positions;
  if (!domains.empty()) {
    for (const CDomainEntry* domain : view) {
      AppendFilled(rows, row,
                   {{L"#name#", DomainNameText(*domain)},
                    {L"#hitr#", Hits(*domain)},
                    {L"#date#", DetailsDateText(domain->lastAccess)}});
      positions.push_back(positions.size() + 1);
    }
  }
  CString totals =
      FillPlaceholders(total, {{L"#num#", DecimalText(static_cast<uint32_t>(positions.size()))},
                               {L"#icon#", FoundIcon(domains.empty())}});
  PutFilledHtml(*element, page, {{L"#total#", totals}, {L"#volumes#", rows}});
  // Comes after the page is written, since it works on the rows now in the element.
  SetUpWhiteListBoxes(element, view, positions);
  return kViewWritten;
}

int CIEHistoryPlugin::RenderReport(ElementRef element) {
  if (GetState() != kErased || !element) return kViewWrongState;
  // Built before the page is loaded, because the page counts as empty only when there are neither
  // domains nor folder rows.
  HtmlString folder_rows = FolderReportRows(*this, folderErase, resErased, resError);
  auto [page, row, total, rows] =
      LoadDomainPage(*this, DomainPage::kReport, domains.empty() && folder_rows.empty());
  uint32_t reported = 0;
  if (!domains.empty()) {
    for (const CDomainEntry* domain : view) {
      if (!IsReported(*domain)) continue;
      AppendFilled(rows, row,
                   {{L"#name#", DomainNameText(*domain)},
                    {L"#hitr#", Hits(*domain)},
                    {L"#date#", ReportDateText(domain->lastAccess)},
                    {L"#result#", domain->state == kDomainFailed ? resError : resErased}});
      // Counts domain rows only: with four domains, one of them not reported, and two folder rows,
      // the total shows 3.
      ++reported;
    }
  }
  rows += folder_rows;
  CString totals = FillPlaceholders(total, {{L"#num#", DecimalText(reported)}});
  PutFilledHtml(*element, page, {{L"#volumes#", rows}, {L"#total#", totals}});
  return kViewWritten;
}

int CIEHistoryPlugin::OnClick(const CString& command, ElementRef element) {
  // Before a scan there are no rows that a click could refer to.
  if (GetState() == kNotScanned) return 1;
  return OnWhiteListClick(command, element, view);
}
