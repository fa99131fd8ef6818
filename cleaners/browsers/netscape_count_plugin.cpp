/*
 * Gives cleaners that count entries per site their scan and their two views. ScanWith has the
 * given function fill the map, then builds the view of pointers into it that both render methods
 * walk. The report puts one result on all rows, taken from `erased` and `atRestart`; nothing here
 * sets these, so a derived class has to do so before its report is drawn.
 */
#include "cleaners/browsers/netscape_count_plugin.h"

#include <string>

#include "cleaners/browsers/netscape_fragments.h"
#include "engine/progress_reporter.h"
#include "htmlview/html_element.h"
#include "htmlview/html_escape.h"
#include "htmlview/html_fragment.h"
#include "services/text_file.h"

namespace {

CString Number(size_t value) { return CString(std::to_wstring(value)); }

}  // namespace

CNetscapeCountPlugin::~CNetscapeCountPlugin() {
  // The worker must be gone before the map it uses.
  WaitForWorker();
}

int CNetscapeCountPlugin::ScanWith(Gather gather) {
  CString prefix = LoadTextFileUtf8(GetPluginsHtmlFolder() + L"Scaning.html");
  // The view goes first, as its pointers lead into the map cleared next.
  view.clear();
  domains.clear();
  CProgressReporter reporter(this, prefix, cancelEvent);
  int result = gather(domains, &reporter) ? kResultDone : kResultErrors;
  // Checked before the result is used, so a cancel is not reported as an error and no view is
  // built from a partial map.
  if (reporter.IsCancelled()) return kResultCancelled;
  BuildDomainView(domains, view, &CompareDomainsByCount);
  return result;
}

int CNetscapeCountPlugin::RenderDetails(ElementRef element) {
  if (GetState() == kNotScanned || !element) return kViewWrongState;
  auto [page, row, total] = LoadViewFragments(GetHtmlFolder(), L"details");
  HtmlString rows;
  if (domains.empty()) {
    rows = LoadTextFileUtf8(GetPluginsHtmlFolder() + L"no_items_found.html").str();
  } else {
    for (const CDomainEntry* domain : view) {
      AppendFilled(rows, row,
                   {{L"#name#", EscapeHtml(CString(domain->name))},
                    {L"#num#", Number(static_cast<uint32_t>(domain->count))}});
    }
  }
  CString icon = LoadTextFileUtf8(domains.empty() ? L"html\\common\\okicon.html"
                                                  : L"html\\common\\noicon.html");
  CString totals = FillPlaceholders(total, {{L"#num#", Number(domains.size())}, {L"#icon#", icon}});
  PutFilledHtml(*element, page, {{L"#volumes#", rows}, {L"#total#", totals}});
  return kViewWritten;
}

int CNetscapeCountPlugin::RenderReport(ElementRef element) {
  if (GetState() != kErased || !element) return kViewWrongState;
  auto [page, row, total] = LoadViewFragments(GetHtmlFolder(), L"report");
  HtmlString rows;
  if (domains.empty()) {
    rows = LoadTextFileUtf8(GetPluginsHtmlFolder() + L"no_items_erased.html").str();
  } else {
    // A failed erase outweighs a pending restart: with `erased` false, each row shows the error
    // even if `atRestart` is set.
    const CString result = !erased ? resError
                           : atRestart
                               ? LoadTextFileUtf8(GetPluginsHtmlFolder() + L"res_AtRestart.html")
                               : resErased;
    for (const CDomainEntry* domain : view) {
      AppendFilled(rows, row,
                   {{L"#name#", EscapeHtml(CString(domain->name))},
                    {L"#num#", Number(static_cast<uint32_t>(domain->count))},
                    {L"#result#", result}});
    }
  }
  // The view has one entry for each row, so the total matches the rows, and is 0 when nothing was
  // found.
  CString totals = FillPlaceholders(total, {{L"#num#", Number(view.size())}});
  PutFilledHtml(*element, page, {{L"#volumes#", rows}, {L"#total#", totals}});
  return kViewWritten;
}
