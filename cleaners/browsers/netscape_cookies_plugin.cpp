/*
 * Scans, shows and erases the cookies of the profiles, with one row per domain followed by the
 * leftover files. Scan fills the domain map and the leftovers, then builds a view of pointers into
 * the map, which both render methods walk. Erase marks the domains, erases the leftovers, has the
 * cookies files rewritten, and then reduces the states to failed or erased for the report. Scan
 * and Erase each read the options anew, and the report filters by the value read last. The map
 * must not change its entries while the view is in use.
 */
#include "cleaners/browsers/netscape_cookies_plugin.h"

#include <string>

#include "cleaners/browsers/domain_marking.h"
#include "cleaners/browsers/list_domain.h"
#include "cleaners/browsers/netscape_cookies.h"
#include "cleaners/browsers/netscape_fragments.h"
#include "cleaners/browsers/web_lists.h"
#include "cleaners/browsers/white_list_click.h"
#include "engine/progress_reporter.h"
#include "engine/stats_sink.h"
#include "htmlview/html_element.h"
#include "htmlview/html_escape.h"
#include "htmlview/html_fragment.h"
#include "services/text_file.h"

namespace {

CString Number(size_t value) { return CString(std::to_wstring(value)); }

CString YesNo(bool yes) { return yes ? L"Yes" : L"No"; }

bool HasFlag(const CDomainEntry& domain, int flag) { return (domain.listFlag & flag) != 0; }

bool IsOptionOn(const OptionMap& options, const wchar_t* name) {
  auto option = options.find(name);
  // Any text that is not empty turns the option on, even "0"; a missing option is off.
  return option != options.end() && !option->second.empty();
}

}  // namespace

CNetscapeCookiesPlugin::CNetscapeCookiesPlugin(CPluginOwner* owner)
    : CPlugin(L"NetscapeCookies", L"Cookies", owner) {}

CNetscapeCookiesPlugin::~CNetscapeCookiesPlugin() {
  // The worker must be gone before the map it uses.
  WaitForWorker();
}

void CNetscapeCookiesPlugin::ReadOptions() {
  OptionMap options = owner->GetOptions();
  deleteBlackListedOnly = IsOptionOn(options, L"DeleteBlListOnly");
  overwrite = IsOptionOn(options, L"Owerwrite");
}

int CNetscapeCookiesPlugin::Scan() {
  CString prefix = LoadTextFileUtf8(GetPluginsHtmlFolder() + L"Scaning.html");
  ReadOptions();
  // The view goes first because its pointers lead into the map cleared next.
  view.clear();
  domains.clear();
  scanned = {};
  CProgressReporter reporter(this, prefix, cancelEvent);
  int result = GetNetscapeCookies(domains, &reporter, &scanned) ? kResultDone : kResultErrors;
  // A cancelled scan returns before the view is built, so the view stays empty even if the map
  // already holds some domains.
  if (reporter.IsCancelled()) return kResultCancelled;
  BuildDomainView(domains, view, &CompareDomainsByCount);
  SetDomainListFlags(domains, GetBlackList().Names(), GetWhiteList().Names(), ToListDomain);
  return result;
}

int CNetscapeCookiesPlugin::Erase() {
  CString prefix = LoadTextFileUtf8(GetPluginsHtmlFolder() + L"Clearing.html");
  ReadOptions();
  const DomainLines white = GetWhiteList().Names();
  const DomainLines black = GetBlackList().Names();
  // The marking must precede the rewrite, which keeps or drops the lines of scanned domains by
  // their state alone.
  MarkDomainsForErase(domains, white, deleteBlackListedOnly, ToListDomain);
  CProgressReporter reporter(this, prefix, cancelEvent);
  CStatsSink sink(this);
  bool restart = false;
  // Kept in a variable of its own, so that a leftover that stays does not stop the rewrite through
  // a short circuit. It only turns the result into errors.
  bool leftovers_gone = EraseCookieLeftovers(scanned.leftovers, overwrite, &restart, &sink);
  // The rule points to the lists and the flag in this function, which outlive the call that uses
  // them.
  CookieEraseRule rule{overwrite, deleteBlackListedOnly, &white, &black, &scanned.keys, &restart};
  // When the first call returns true the rewrite is skipped altogether, and the erase ends with
  // errors.
  bool rewritten = !KeepCookiesWhileWhiteListUnread(domains, &sink) &&
                   UpdateNetscapeCookies(domains, rule, &reporter, &sink);
  if (restart) rebootNeeded = true;
  int result = leftovers_gone && rewritten ? kResultDone : kResultErrors;
  // The report filters the rows by the marking's rule; only failures stand out.
  for (auto& [key, domain] : domains) {
    // Domains that were kept become erased here too, so the state alone no longer tells what went.
    // RenderReport has to ask the list flags as well.
    if (domain.state != kDomainFailed) domain.state = kDomainErased;
  }
  return reporter.IsCancelled() ? kResultCancelled : result;
}

int CNetscapeCookiesPlugin::RenderDetails(ElementRef element) {
  if (GetState() == kNotScanned || !element) return kViewWrongState;
  auto [page, row, total] = LoadViewFragments(GetHtmlFolder(), L"details");
  HtmlString rows;
  size_t black_rows = 0;
  std::vector<size_t> positions;
  const bool nothing = domains.empty() && scanned.leftovers.empty();
  if (nothing) {
    rows = LoadTextFileUtf8(GetPluginsHtmlFolder() + L"no_items_found.html").str();
  } else {
    // The flags are set again at each drawing, because the lists can change after the scan.
    SetDomainListFlags(domains, GetBlackList().Names(), GetWhiteList().Names(), ToListDomain);
    positions = BlackListedFirst(view);
    for (size_t position : positions) {
      // Positions count from 1, so position 1 is view[0].
      const CDomainEntry& domain = *view[position - 1];
      // The black list wins in this view: a domain on both lists shows Yes for black and No for
      // white.
      bool black = HasFlag(domain, kBlackListed);
      black_rows += black ? 1 : 0;
      AppendFilled(rows, row,
                   {{L"#name#", EscapeHtml(CString(domain.name))},
                    {L"#num#", Number(static_cast<uint32_t>(domain.count))},
                    {L"#bl#", YesNo(black)},
                    {L"#wl#", YesNo(!black && HasFlag(domain, kWhiteListed))}});
    }
    rows += LeftoverRows(L"leftoverdetails.html");
  }
  CString icon =
      LoadTextFileUtf8(nothing ? L"html\\common\\okicon.html" : L"html\\common\\noicon.html");
  // The totals count domains only, so 5 domains and 2 leftovers show 5.
  CString totals = FillPlaceholders(
      total,
      {{L"#num#", Number(domains.size())}, {L"#graynum#", Number(black_rows)}, {L"#icon#", icon}});
  PutFilledHtml(*element, page, {{L"#volumes#", rows}, {L"#total#", totals}});
  // The boxes are part of the page, so it has to be written first. With nothing found, `positions`
  // is empty.
  SetUpWhiteListBoxes(element, view, positions);
  return kViewWritten;
}

int CNetscapeCookiesPlugin::RenderReport(ElementRef element) {
  if (GetState() != kErased || !element) return kViewWrongState;
  auto [page, row, total] = LoadViewFragments(GetHtmlFolder(), L"report");
  HtmlString rows;
  size_t count = 0;
  if (domains.empty() && scanned.leftovers.empty()) {
    rows = LoadTextFileUtf8(GetPluginsHtmlFolder() + L"no_items_erased.html").str();
  } else {
    for (const CDomainEntry* domain : view) {
      if (domain->state != kDomainFailed && domain->state != kDomainErased) continue;
      // With deleteBlackListedOnly, only black-listed domains get a row; otherwise a row goes to
      // each domain that is not white-listed, on the black list or not.
      bool taken =
          deleteBlackListedOnly ? HasFlag(*domain, kBlackListed) : !HasFlag(*domain, kWhiteListed);
      if (!taken) continue;
      AppendFilled(rows, row,
                   {{L"#name#", EscapeHtml(CString(domain->name))},
                    {L"#bl#", YesNo(HasFlag(*domain, kBlackListed))},
                    {L"#wl#", YesNo(HasFlag(*domain, kWhiteListed))},
                    {L"#num#", Number(static_cast<uint32_t>(domain->count))},
                    {L"#result#", domain->state == kDomainFailed ? resError : resErased}});
      // Failed rows count as well; leftover rows do not.
      ++count;
    }
    rows += LeftoverRows(L"leftoverreport.html");
  }
  CString totals = FillPlaceholders(total, {{L"#num#", Number(count)}});
  PutFilledHtml(*element, page, {{L"#volumes#", rows}, {L"#total#", totals}});
  return kViewWritten;
}

HtmlString CNetscapeCookiesPlugin::LeftoverRows(const wchar_t* fragment) const {
  HtmlString rows;
  if (scanned.leftovers.empty()) return rows;
  CString row = LoadTextFileUtf8(GetHtmlFolder() + fragment);
  CString at_restart = LoadTextFileUtf8(GetPluginsHtmlFolder() + L"res_AtRestart.html");
  for (const CookieLeftover& leftover : scanned.leftovers) {
    // Failure is tested first, and the restart before plain erased, since a leftover waiting for
    // the restart is also in the erased state.
    CString result = leftover.state == kDomainFailed ? resError
                     : leftover.atRestart            ? at_restart
                                                     : resErased;
    AppendFilled(rows, row, {{L"#name#", EscapeHtml(leftover.path)}, {L"#result#", result}});
  }
  return rows;
}

int CNetscapeCookiesPlugin::OnClick(const CString& command, ElementRef element) {
  if (GetState() == kNotScanned) return 1;
  return OnWhiteListClick(command, element, view);
}
