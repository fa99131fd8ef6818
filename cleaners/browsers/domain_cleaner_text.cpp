/*
 * Supplies the page fragments, number texts and result codes that the domain cleaners share. A
 * page is put together from HTML files in the cleaner's own folder, while wording common to the
 * cleaners comes from the plugins' folder. Erase results are read from the state stored in each
 * domain entry, and whole-folder results from a tally of three groups.
 */
#include "cleaners/browsers/domain_cleaner_text.h"

#include <string>

#include "engine/plugin.h"
#include "htmlview/html_escape.h"
#include "htmlview/html_fragment.h"
#include "services/byte_size.h"
#include "services/text_file.h"

DomainPageFragments LoadDomainPage(const CPlugin& cleaner, DomainPage which, bool no_domains) {
  const bool details = which == DomainPage::kDetails;
  const CString folder = cleaner.GetHtmlFolder();
  DomainPageFragments fragments;
  fragments.page = LoadTextFileUtf8(folder + (details ? L"details.html" : L"report.html"));
  fragments.row =
      LoadTextFileUtf8(folder + (details ? L"domaindetails.html" : L"domainreport.html"));
  fragments.total =
      LoadTextFileUtf8(folder + (details ? L"totaldetails.html" : L"totalreport.html"));
  // Only an empty result fills the rows here; otherwise they stay empty in the returned fragments.
  if (no_domains) {
    fragments.rows = LoadTextFileUtf8(cleaner.GetPluginsHtmlFolder() +
                                      (details ? L"no_items_found.html" : L"no_items_erased.html"))
                         .str();
  }
  return fragments;
}

CString DecimalText(uint32_t value) { return CString(std::to_wstring(value)); }

CString DomainNameText(const CDomainEntry& domain) { return EscapeNameHtml(CString(domain.name)); }

CString DomainCountText(const CDomainEntry& domain) {
  // The counter is a signed field that wraps like an unsigned one, so a stored -1 is shown as
  // 4294967295.
  return DecimalText(static_cast<uint32_t>(domain.count));
}

CString FoundIcon(bool nothing_found) {
  return LoadTextFileUtf8(nothing_found ? L"html\\common\\okicon.html"
                                        : L"html\\common\\noicon.html");
}

bool IsOptionOn(const OptionMap& options, const wchar_t* name) {
  auto option = options.find(name);
  return option != options.end() && !option->second.empty();
}

int DomainEraseResult(const CDomainMap& domains) {
  // One failed domain is enough to report errors; an empty map counts as done.
  for (const auto& [key, domain] : domains) {
    if (domain.state == kDomainFailed) return kResultErrors;
  }
  return kResultDone;
}

bool IsReported(const CDomainEntry& domain) {
  // Domains still marked kDomainToErase are left out too, not only kept ones.
  return domain.state == kDomainFailed || domain.state == kDomainErased;
}

HtmlString FolderReportRows(const CPlugin& cleaner, const FolderEraseTally& folder,
                            const CString& erased, const CString& failed) {
  const CString row = LoadTextFileUtf8(cleaner.GetHtmlFolder() + L"folderreport.html");
  HtmlString rows;
  auto append = [&](const EraseTally& tally, const CString& result) {
    // A group with no items adds no row, so a folder where nothing happened gives an empty result.
    if (tally.count == 0) return;
    AppendFilled(rows, row,
                 {{L"#num#", DecimalText(static_cast<uint32_t>(tally.count))},
                  {L"#size#", CString(FormatByteSize(tally.bytes))},
                  {L"#result#", result}});
  };
  append(folder.erased, erased);
  // This text does not depend on the cleaner, so it is loaded here while the caller passes the
  // other two. It is loaded even if the group turns out empty.
  append(folder.atRestart,
         LoadTextFileUtf8(cleaner.GetPluginsHtmlFolder() + L"res_AtRestart.html"));
  append(folder.failed, failed);
  return rows;
}
