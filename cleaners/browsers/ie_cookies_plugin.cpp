/*
 * Scans, lists and erases Internet Explorer cookies grouped by domain. Scan fills the map, builds
 * the sorted view of pointers into it and flags each domain from the black and white lists. The
 * details page refreshes those flags and shows black-listed rows first; Erase then turns flags and
 * options into a state for each domain, which the cookie update works from and the report shows.
 * The render and click methods check the plugin's state first, since each page fits only certain
 * stages.
 */
#include "cleaners/browsers/ie_cookies_plugin.h"

#include "cleaners/browsers/domain_cleaner_text.h"
#include "cleaners/browsers/domain_marking.h"
#include "cleaners/browsers/list_domain.h"
#include "cleaners/browsers/url_cache.h"
#include "cleaners/browsers/web_lists.h"
#include "cleaners/browsers/white_list_click.h"
#include "engine/progress_reporter.h"
#include "engine/stats_sink.h"
#include "htmlview/html_element.h"
#include "htmlview/html_fragment.h"
#include "services/text_file.h"

namespace {

bool IsBlackListed(const CDomainEntry& domain) { return (domain.listFlag & kBlackListed) != 0; }

const wchar_t* YesNo(bool yes) { return yes ? L"Yes" : L"No"; }

}  // namespace

CIECookiesPlugin::CIECookiesPlugin(CPluginOwner* owner)
    : CPlugin(L"IECookies", L"Cookies", owner) {}

CIECookiesPlugin::~CIECookiesPlugin() {
  // The worker must be gone before the map it uses.
  WaitForWorker();
}

void CIECookiesPlugin::SetListFlags() {
  SetDomainListFlags(domains, GetBlackList().Names(), GetWhiteList().Names(), ToListDomain);
}

int CIECookiesPlugin::Scan() {
  CString prefix = LoadTextFileUtf8(GetPluginsHtmlFolder() + L"Scaning.html");
  // The view goes first because its pointers lead into the map that is cleared next.
  view.clear();
  domains.clear();
  CProgressReporter reporter(this, prefix, cancelEvent);
  int result = ScanIECookies(domains, &reporter);
  // Runs whatever the scan returned, so the view matches the map even when the scan ended early.
  BuildDomainView(domains, view, &CompareDomainsByCount);
  SetListFlags();
  return result;
}

int CIECookiesPlugin::Erase() {
  CString prefix = LoadTextFileUtf8(GetPluginsHtmlFolder() + L"Clearing.html");
  OptionMap options = owner->GetOptions();
  deleteBlackListedOnly = IsOptionOn(options, L"DeleteBlListOnly");
  overwrite = IsOptionOn(options, L"Owerwrite");
  // The white list is read afresh here, but black-listed domains are recognised by the flags from
  // the last SetListFlags call, made by Scan or RenderDetails.
  MarkDomainsForErase(domains, GetWhiteList().Names(), deleteBlackListedOnly, ToListDomain);

  CProgressReporter reporter(this, prefix, cancelEvent);
  CStatsSink sink(this);
  // Has to come after the marking, which would overwrite states set earlier, and before the
  // update. When it returns true no cookie is erased and the run ends with errors.
  if (KeepCookiesWhileWhiteListUnread(domains, &sink)) return kResultErrors;
  if (UpdateIECookies(domains, overwrite, &reporter, &sink) == kCacheEraseCancelled) {
    return kResultCancelled;
  }
  return DomainEraseResult(domains);
}

int CIECookiesPlugin::RenderDomainRows(HtmlString& rows, bool black_listed_pass) {
  CString row = LoadTextFileUtf8(GetHtmlFolder() + L"domaindetails.html");
  int black_listed = 0;
  for (const CDomainEntry* domain : view) {
    bool black = IsBlackListed(*domain);
    // Each call handles one group, so two calls with opposite arguments cover the view once; the
    // call for the other domains returns 0.
    if (black != black_listed_pass) continue;
    // A black-listed domain shows "No" for the white list, so a row never says "Yes" twice.
    bool white = !black && (domain->listFlag & kWhiteListed) != 0;
    AppendFilled(rows, row,
                 {{L"#name#", DomainNameText(*domain)},
                  {L"#num#", DomainCountText(*domain)},
                  {L"#bl#", YesNo(black)},
                  {L"#wl#", YesNo(white)}});
    if (black) ++black_listed;
  }
  return black_listed;
}

int CIECookiesPlugin::RenderDetails(ElementRef element) {
  if (GetState() == kNotScanned || !element) return kViewWrongState;
  auto [page, row, total, rows] = LoadDomainPage(*this, DomainPage::kDetails, domains.empty());
  int black_listed = 0;
  if (!domains.empty()) {
    // White-list changes made since the scan show.
    SetListFlags();
    black_listed = RenderDomainRows(rows, true);
    RenderDomainRows(rows, false);
  }
  CString totals =
      FillPlaceholders(total, {{L"#num#", DecimalText(static_cast<uint32_t>(domains.size()))},
                               {L"#graynum#", DecimalText(black_listed)},
                               {L"#icon#", FoundIcon(domains.empty())}});
  PutFilledHtml(*element, page, {{L"#volumes#", rows}, {L"#total#", totals}});
  // The rows were written in two passes, so page row and view position differ. If only the third
  // of three domains is black-listed, the positions are 3, 1, 2. The flags must not change between
  // writing the rows and this call, or the boxes would belong to other domains.
  SetUpWhiteListBoxes(element, view, BlackListedFirst(view));
  return kViewWritten;
}

int CIECookiesPlugin::RenderReport(ElementRef element) {
  if (GetState() != kErased || !element) return kViewWrongState;
  auto [page, row, total, rows] = LoadDomainPage(*this, DomainPage::kReport, domains.empty());
  uint32_t reported = 0, black_listed = 0;
  if (!domains.empty()) {
    // Report rows follow plain view order, with the flags left by the erase; they are not
    // refreshed from the lists here.
    for (const CDomainEntry* domain : view) {
      if (!IsReported(*domain)) continue;
      bool black = IsBlackListed(*domain);
      AppendFilled(rows, row,
                   {{L"#name#", DomainNameText(*domain)},
                    {L"#bl#", YesNo(black)},
                    {L"#wl#", YesNo((domain->listFlag & kWhiteListed) != 0)},
                    {L"#num#", DomainCountText(*domain)},
                    {L"#result#", domain->state == kDomainFailed ? resError : resErased}});
      ++reported;
      if (black) ++black_listed;
    }
  }
  CString totals = FillPlaceholders(
      total, {{L"#num#", DecimalText(reported)}, {L"#graynum#", DecimalText(black_listed)}});
  PutFilledHtml(*element, page, {{L"#volumes#", rows}, {L"#total#", totals}});
  return kViewWritten;
}

int CIECookiesPlugin::OnClick(const CString& command, ElementRef element) {
  if (GetState() != kScanned) return 1;
  return OnWhiteListClick(command, element, view);
}
