/*
 * Scans, lists and erases Internet Explorer's file cache grouped by domain, largest first. Scan
 * fills the map and the view of pointers into it. Erase marks every domain, without asking the
 * black or white list, removes the cached files through the cache update and then clears what is
 * left in the cache folder itself. The folder's tallies are kept in folderErase, so the report can
 * add them to the rows and totals of the domains.
 */
#include "cleaners/browsers/ie_file_cache_plugin.h"

#include <shlobj.h>

#include <string>

#include "cleaners/browsers/cache_folders.h"
#include "cleaners/browsers/domain_cleaner_text.h"
#include "cleaners/browsers/url_cache.h"
#include "cleaners/browsers/white_list_click.h"
#include "engine/progress_reporter.h"
#include "engine/stats_sink.h"
#include "htmlview/html_element.h"
#include "htmlview/html_fragment.h"
#include "services/byte_size.h"
#include "services/text_file.h"

namespace {

struct Totals {
  uint32_t domains = 0;
  uint32_t items = 0;
  uint32_t size = 0;

  void Add(const CDomainEntry& domain) {
    ++domains;
    items += static_cast<uint32_t>(domain.count);
    size += domain.size;
  }
  // Files found in the folder belong to no domain row, so they raise the item count and size but
  // leave the domain count alone.
  void Add(const EraseTally& files) {
    items += static_cast<uint32_t>(files.count);
    size += static_cast<uint32_t>(files.bytes);
  }
};

CString Size(uint32_t size) { return CString(FormatByteSize(size)); }

CString TotalsText(const CString& fragment, const Totals& totals, const CString& icon) {
  return FillPlaceholders(fragment, {{L"#numdom#", DecimalText(totals.domains)},
                                     {L"#numit#", DecimalText(totals.items)},
                                     {L"#size#", Size(totals.size)},
                                     {L"#icon#", icon}});
}

}  // namespace

CIEFileCachePlugin::CIEFileCachePlugin(CPluginOwner* owner)
    : CPlugin(L"IEFileCache", L"Cache", owner) {}

CIEFileCachePlugin::~CIEFileCachePlugin() {
  // The worker must be gone before the map it uses.
  WaitForWorker();
}

int CIEFileCachePlugin::Scan() {
  CString prefix = LoadTextFileUtf8(GetPluginsHtmlFolder() + L"Scaning.html");
  // Cleared before the map, since its pointers would otherwise outlive the entries they lead to.
  view.clear();
  domains.clear();
  CProgressReporter reporter(this, prefix, cancelEvent);
  int result = ScanIECache(domains, &reporter);
  BuildDomainView(domains, view, &CompareDomainsBySize);
  return result;
}

int CIEFileCachePlugin::Erase() {
  CString prefix = LoadTextFileUtf8(GetPluginsHtmlFolder() + L"Clearing.html");
  overwrite = IsOptionOn(owner->GetOptions(), L"Owerwrite");
  for (auto& [key, domain] : domains) domain.state = kDomainToErase;
  // Reset before the first exit, so a cancelled run does not leave the tallies of an earlier one
  // for the report.
  folderErase = {};

  CProgressReporter reporter(this, prefix, cancelEvent);
  CStatsSink sink(this);
  // The reporter is asked once more because a cancel can arrive after the update's last poll;
  // without this the whole folder would still be erased.
  if (UpdateIECacheFiles(domains, overwrite, &reporter, &sink) == kCacheEraseCancelled ||
      reporter.IsCancelled()) {
    return kResultCancelled;
  }
  CString folder;
  // When no folder is found the tallies stay zero, and the result rests on the domains alone.
  if (FindCacheFolder(&folder)) {
    folderErase = EraseWholeFolder(folder, &rebootNeeded, &reporter, &sink);
  }
  // A single file that failed in the folder makes the result an error, whatever the domains'
  // states say.
  if (folderErase.failed.count != 0) return kResultErrors;
  return DomainEraseResult(domains);
}

bool CIEFileCachePlugin::FindCacheFolder(CString* folder) {
  return FindUrlCacheFolder(CSIDL_INTERNET_CACHE, folder);
}

int CIEFileCachePlugin::RenderDetails(ElementRef element) {
  if (GetState() == kNotScanned || !element) return kViewWrongState;
  auto [page, row, total, rows] = LoadDomainPage(*this, DomainPage::kDetails, domains.empty());
  Totals totals;
  std::vector<size_t> positions;
  if (!domains.empty()) {
    for (const CDomainEntry* domain : view) {
      AppendFilled(rows, row,
                   {{L"#name#", DomainNameText(*domain)},
                    {L"#num#", DomainCountText(*domain)},
                    {L"#size#", Size(domain->size)}});
      totals.Add(*domain);
      // Rows are written in view order, so row and view position agree: three domains give 1, 2,
      // 3.
      positions.push_back(positions.size() + 1);
    }
  }
  PutFilledHtml(
      *element, page,
      {{L"#volumes#", rows}, {L"#total#", TotalsText(total, totals, FoundIcon(domains.empty()))}});
  SetUpWhiteListBoxes(element, view, positions);
  return kViewWritten;
}

int CIEFileCachePlugin::RenderReport(ElementRef element) {
  if (GetState() != kErased || !element) return kViewWrongState;
  // Built before the page is loaded, because the page counts as empty only when there are neither
  // domains nor folder rows.
  HtmlString folder_rows = FolderReportRows(*this, folderErase, resErased, resError);
  auto [page, row, total, rows] =
      LoadDomainPage(*this, DomainPage::kReport, domains.empty() && folder_rows.empty());
  Totals totals;
  if (!domains.empty()) {
    for (const CDomainEntry* domain : view) {
      if (!IsReported(*domain)) continue;
      CString result = domain->state == kDomainFailed ? resError : resErased;
      AppendFilled(rows, row,
                   {{L"#name#", DomainNameText(*domain)},
                    {L"#num#", DomainCountText(*domain)},
                    {L"#size#", Size(domain->size)},
                    {L"#result#", result}});
      totals.Add(*domain);
    }
  }
  rows += folder_rows;
  // All three outcomes count. Two reported domains with 10 and 5 items, plus 3 files erased, 1
  // left for the restart and 1 failed, give 2 domains and 20 items.
  totals.Add(folderErase.erased);
  totals.Add(folderErase.atRestart);
  totals.Add(folderErase.failed);
  // The report fills no icon: "#icon#" stands for itself.
  PutFilledHtml(*element, page,
                {{L"#volumes#", rows}, {L"#total#", TotalsText(total, totals, L"#icon#")}});
  return kViewWritten;
}

int CIEFileCachePlugin::OnClick(const CString& command, ElementRef element) {
  // Clicks reach the white-list handler only between a finished scan and the erase; in other
  // states the method returns 1 and changes nothing.
  if (GetState() != kScanned) return 1;
  return OnWhiteListClick(command, element, view);
}
