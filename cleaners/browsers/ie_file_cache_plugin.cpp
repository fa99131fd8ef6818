#include "cleaners/browsers/ie_file_cache_plugin.h"

#include <shlobj.h>

#include <string>

#include "cleaners/browsers/url_cache.h"
#include "cleaners/browsers/white_list_click.h"
#include "engine/progress_reporter.h"
#include "engine/stats_sink.h"
#include "htmlview/html_element.h"
#include "htmlview/html_escape.h"
#include "htmlview/html_fragment.h"
#include "services/byte_size.h"
#include "services/file_sets.h"
#include "services/text_file.h"

namespace {

constexpr int kFillBytes = 0;

struct Totals {
  uint32_t domains = 0;
  uint32_t items = 0;
  uint32_t size = 0;

  void Add(const CDomainEntry& domain) {
    ++domains;
    items += static_cast<uint32_t>(domain.count);
    size += domain.size;
  }
};

CString Number(uint32_t value) { return CString(std::to_wstring(value)); }

CString Name(const CDomainEntry& domain) { return EscapeHtml(CString(domain.name)); }

CString Count(const CDomainEntry& domain) { return Number(static_cast<uint32_t>(domain.count)); }

CString Size(uint32_t size) { return CString(FormatByteSize(size)); }

CString TotalsText(const CString& fragment, const Totals& totals, const CString& icon) {
  return FillPlaceholders(fragment, {{L"#numdom#", Number(totals.domains)},
                                     {L"#numit#", Number(totals.items)},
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
  view.clear();
  domains.clear();
  CProgressReporter reporter(this, prefix, cancelEvent);
  int result = ScanIECache(domains, &reporter);
  BuildDomainView(domains, view, &CompareDomainsBySize);
  return result;
}

int CIEFileCachePlugin::Erase() {
  CString prefix = LoadTextFileUtf8(GetPluginsHtmlFolder() + L"Clearing.html");
  OptionMap options = owner->GetOptions();
  auto option = options.find(L"Owerwrite");
  overwrite = option != options.end() && !option->second.empty();
  for (auto& [key, domain] : domains) domain.state = kDomainToErase;

  CProgressReporter reporter(this, prefix, cancelEvent);
  CStatsSink sink(this);
  if (UpdateIECacheFiles(domains, overwrite, &reporter, &sink) == kCacheEraseCancelled ||
      reporter.IsCancelled()) {
    return kResultCancelled;
  }
  CString folder;
  if (FindCacheFolder(&folder)) {
    // The whole folder is overwritten, whatever the option says. It feeds no
    // statistics: they count the cache entries, as the report does, and the
    // files of those entries are already counted.
    EraseFilesRecursive(folder, &rebootNeeded, {}, {}, L"*", false, true, kFillBytes, nullptr,
                        &reporter, nullptr);
  }
  for (const auto& [key, domain] : domains) {
    if (domain.state == kDomainFailed) return kResultErrors;
  }
  return kResultDone;
}

bool CIEFileCachePlugin::FindCacheFolder(CString* folder) {
  wchar_t path[MAX_PATH] = L"";
  if (!SHGetSpecialFolderPathW(nullptr, path, CSIDL_INTERNET_CACHE, FALSE) || !path[0]) {
    return false;
  }
  *folder = path;
  return true;
}

int CIEFileCachePlugin::RenderDetails(ElementRef element) {
  if (GetState() == kNotScanned || !element) return kViewWrongState;
  CString page = LoadTextFileUtf8(GetHtmlFolder() + L"details.html");
  CString row = LoadTextFileUtf8(GetHtmlFolder() + L"domaindetails.html");
  CString total = LoadTextFileUtf8(GetHtmlFolder() + L"totaldetails.html");
  CString rows;
  Totals totals;
  std::vector<size_t> positions;
  if (domains.empty()) {
    rows = LoadTextFileUtf8(GetPluginsHtmlFolder() + L"no_items_found.html");
  } else {
    for (const CDomainEntry* domain : view) {
      rows += FillPlaceholders(row, {{L"#name#", Name(*domain)},
                                     {L"#num#", Count(*domain)},
                                     {L"#size#", Size(domain->size)}});
      totals.Add(*domain);
      positions.push_back(positions.size() + 1);
    }
  }
  CString icon = LoadTextFileUtf8(domains.empty() ? L"html\\common\\okicon.html"
                                                  : L"html\\common\\noicon.html");
  element->put_innerHTML(FillPlaceholders(
      page, {{L"#volumes#", rows}, {L"#total#", TotalsText(total, totals, icon)}}));
  SetUpWhiteListBoxes(element, view, positions);
  return kViewWritten;
}

int CIEFileCachePlugin::RenderReport(ElementRef element) {
  if (GetState() != kErased || !element) return kViewWrongState;
  CString page = LoadTextFileUtf8(GetHtmlFolder() + L"report.html");
  CString row = LoadTextFileUtf8(GetHtmlFolder() + L"domainreport.html");
  CString total = LoadTextFileUtf8(GetHtmlFolder() + L"totalreport.html");
  CString rows;
  Totals totals;
  if (domains.empty()) {
    rows = LoadTextFileUtf8(GetPluginsHtmlFolder() + L"no_items_erased.html");
  } else {
    for (const CDomainEntry* domain : view) {
      if (domain->state != kDomainFailed && domain->state != kDomainErased) continue;
      CString result = domain->state == kDomainFailed ? resError : resErased;
      rows += FillPlaceholders(row, {{L"#name#", Name(*domain)},
                                     {L"#num#", Count(*domain)},
                                     {L"#size#", Size(domain->size)},
                                     {L"#result#", result}});
      totals.Add(*domain);
    }
  }
  // The report fills no icon: "#icon#" stands for itself.
  element->put_innerHTML(FillPlaceholders(
      page, {{L"#volumes#", rows}, {L"#total#", TotalsText(total, totals, L"#icon#")}}));
  return kViewWritten;
}

int CIEFileCachePlugin::OnClick(const CString& command, ElementRef element) {
  if (GetState() != kScanned) return 1;
  return OnWhiteListClick(command, element, view);
}
