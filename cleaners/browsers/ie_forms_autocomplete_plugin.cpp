/*
 * Lists form AutoComplete entries by name and erases them all in one go. Scan fills the domain map
 * and builds view, the sorted pointers that the pages and the erase walk through. Erase can only
 * delete the whole tree, so the single flag erased stands for all rows. Map and view are kept
 * after the erase, because the report takes its names from them.
 */
#include "cleaners/browsers/ie_forms_autocomplete_plugin.h"

#include <string>

#include "cleaners/browsers/ie_form_data.h"
#include "engine/progress_reporter.h"
#include "htmlview/html_element.h"
#include "htmlview/html_escape.h"
#include "htmlview/html_fragment.h"
#include "services/text_file.h"

namespace {

CString Number(size_t value) { return CString(std::to_wstring(value)); }

// The names come from registry subkeys and may hold characters that HTML would read as markup.
CString Name(const CDomainEntry& domain) { return EscapeHtml(CString(domain.name)); }

// A page's fragments: "details.html", "domaindetails.html", "totaldetails.html"
// and likewise for the report.
struct Fragments {
  Fragments(const CString& folder, const wchar_t* kind)
      : page(LoadTextFileUtf8(folder + kind + L".html")),
        row(LoadTextFileUtf8(folder + L"domain" + kind + L".html")),
        total(LoadTextFileUtf8(folder + L"total" + kind + L".html")) {}

  void Show(IHTMLElement& element, const HtmlString& rows, const CString& total_text) const {
    PutFilledHtml(element, page, {{L"#volumes#", rows}, {L"#total#", total_text}});
  }

  CString page;
  CString row;
  CString total;
};

}  // namespace

CIEFormsAutocompletePlugin::CIEFormsAutocompletePlugin(CPluginOwner* owner)
    : CPlugin(L"IEFormsAutocomplete", L"Form Autocomplete", owner) {}

CIEFormsAutocompletePlugin::~CIEFormsAutocompletePlugin() {
  // The worker must be gone before the map it uses.
  WaitForWorker();
}

int CIEFormsAutocompletePlugin::Scan() {
  CString prefix = LoadTextFileUtf8(GetPluginsHtmlFolder() + L"Scaning.html");
  // The pointers go before the entries they point to.
  view.clear();
  domains.clear();
  CProgressReporter reporter(this, prefix, cancelEvent);
  int result = ScanIEFormData(domains, &reporter) ? kResultDone : kResultErrors;
  // ScanIEFormData returns true on a cancel too, so only the reporter can tell that the scan was
  // cut short. The view then stays empty, though the map may already hold some rows.
  if (reporter.IsCancelled()) return kResultCancelled;
  BuildDomainView(domains, view, &CompareDomainsByCount);
  return result;
}

int CIEFormsAutocompletePlugin::Erase() {
  CString prefix = LoadTextFileUtf8(GetPluginsHtmlFolder() + L"Clearing.html");
  CProgressReporter reporter(this, prefix, cancelEvent);
  erased = ClearIEFormData(&reporter);
  // The statistics get entries, not rows: two names with 3 and 2 entries add 5. The byte count is
  // 0 because no sizes are gathered. This comes before the cancel check, so a tree that was
  // deleted counts even when the user cancelled at the end.
  if (erased) {
    int32_t entries = 0;
    for (const CDomainEntry* domain : view) entries += domain->count;
    AddErased({entries, 0});
  }
  if (reporter.IsCancelled()) return kResultCancelled;
  return erased ? kResultDone : kResultErrors;
}

int CIEFormsAutocompletePlugin::RenderDetails(ElementRef element) {
  if (GetState() == kNotScanned || !element) return kViewWrongState;
  const Fragments fragments(GetHtmlFolder(), L"details");
  HtmlString rows;
  // With no rows, a common message takes their place in the page.
  if (domains.empty()) {
    rows = LoadTextFileUtf8(GetPluginsHtmlFolder() + L"no_items_found.html").str();
  } else {
    for (const CDomainEntry* domain : view) {
      AppendFilled(rows, fragments.row, {{L"#name#", Name(*domain)}});
    }
  }
  CString icon = LoadTextFileUtf8(domains.empty() ? L"html\\common\\okicon.html"
                                                  : L"html\\common\\noicon.html");
  // The number shown is that of the rows, so two names with five entries between them show 2.
  fragments.Show(
      *element, rows,
      FillPlaceholders(fragments.total, {{L"#num#", Number(domains.size())}, {L"#icon#", icon}}));
  return kViewWritten;
}

int CIEFormsAutocompletePlugin::RenderReport(ElementRef element) {
  if (GetState() != kErased || !element) return kViewWrongState;
  const Fragments fragments(GetHtmlFolder(), L"report");
  HtmlString rows;
  if (domains.empty()) {
    rows = LoadTextFileUtf8(GetPluginsHtmlFolder() + L"no_items_erased.html").str();
  } else {
    // The tree goes as a whole or the erase counts as failed, so each row carries the same result.
    const CString result = erased ? resErased : resError;
    for (const CDomainEntry* domain : view) {
      AppendFilled(rows, fragments.row, {{L"#name#", Name(*domain)}, {L"#result#", result}});
    }
  }
  fragments.Show(*element, rows,
                 FillPlaceholders(fragments.total, {{L"#num#", Number(view.size())}}));
  return kViewWritten;
}
