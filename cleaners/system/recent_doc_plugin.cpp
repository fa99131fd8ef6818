/*
 * Builds the details and report pages for cleaners that list recent documents, and opens a listed
 * document on request. A derived class passes its lists as sections; their rows are joined into
 * one table, put into the page template together with the totals, and written into the element.
 * Both pages return kViewWrongState, without writing, if the state does not fit or the element is
 * empty.
 */
#include "cleaners/system/recent_doc_plugin.h"

#include <string>

#include "framework/cwinapp.h"
#include "framework/cwnd.h"
#include "htmlview/html_element.h"
#include "htmlview/html_escape.h"
#include "htmlview/html_fragment.h"
#include "services/shell_open.h"
#include "services/text_file.h"
#include "ui/message_box.h"

namespace {

CString Number(size_t value) { return CString(std::to_wstring(value)); }

size_t CountDocs(std::initializer_list<CRecentDocPlugin::Section> sections) {
  size_t count = 0;
  for (const auto& section : sections) count += section.docs.size();
  return count;
}

// The fourth placeholder is what differs between the pages: the row's id for details, the result
// for a report. Its value is passed on without escaping, so it must already be fit for HTML.
void AppendDocRow(HtmlString& rows, const CString& row, const RecentDoc& doc,
                  const wchar_t* extra_name, const CString& extra_value) {
  AppendFilled(rows, row,
               {{L"#name#", EscapeHtml(doc.name)},
                {L"#type#", EscapeHtml(doc.typeName)},
                {L"#path#", EscapeHtml(doc.path)},
                {extra_name, extra_value}});
}

HWND MainWindow() {
  CWnd* main = AfxGetMainWnd();
  return main ? main->m_hWnd : nullptr;
}

// The wait cursor for the object's lifetime.
class WaitCursor {
 public:
  // SetCursor returns the cursor it replaces, which the destructor puts back on every way out of
  // the scope.
  WaitCursor() : previous_(SetCursor(LoadCursorW(nullptr, IDC_WAIT))) {}
  ~WaitCursor() { SetCursor(previous_); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  HCURSOR previous_;
};

}  // namespace

int CRecentDocPlugin::OnClick(const CString&, ElementRef) { return kClickIgnored; }

CRecentDocPlugin::Page CRecentDocPlugin::LoadPage(const wchar_t* page, const wchar_t* row,
                                                  const wchar_t* total) const {
  // The order must follow the fields of Page: page, row, total.
  return {LoadTextFileUtf8(GetHtmlFolder() + page), LoadTextFileUtf8(GetHtmlFolder() + row),
          LoadTextFileUtf8(GetHtmlFolder() + total)};
}

int CRecentDocPlugin::RenderDocDetails(ElementRef element, const wchar_t* id_placeholder,
                                       std::initializer_list<Section> sections) {
  if (GetState() == kNotScanned || !element) return kViewWrongState;
  Page page = LoadPage(L"details.html", L"domaindetails.html", L"totaldetails.html");
  const size_t count = CountDocs(sections);
  HtmlString rows;
  if (count == 0) rows = LoadTextFileUtf8(GetPluginsHtmlFolder() + L"no_items_found.html").str();
  for (const Section& section : sections) {
    // The number starts again for each section, so it matches the n that OpenListedDoc expects.
    // Two Word documents and one Office document get MSWDocId-1, MSWDocId-2 and MSODocId-1, with a
    // total of 3.
    size_t number = 0;
    for (const RecentDoc& doc : section.docs) {
      AppendDocRow(rows, page.row, doc, id_placeholder, section.idPrefix + Number(++number));
    }
  }
  CString icon =
      LoadTextFileUtf8(count == 0 ? L"html\\common\\okicon.html" : L"html\\common\\noicon.html");
  return page.Show(element, rows, {{L"#num#", Number(count)}, {L"#icon#", icon}});
}

int CRecentDocPlugin::RenderDocReport(ElementRef element, std::initializer_list<Section> sections) {
  if (GetState() != kErased || !element) return kViewWrongState;
  Page page = LoadPage(L"report.html", L"domainreport.html", L"totalreport.html");
  const size_t count = CountDocs(sections);
  HtmlString rows;
  // With no documents in any section, this text takes the place of the rows.
  if (count == 0) rows = LoadTextFileUtf8(GetPluginsHtmlFolder() + L"no_items_erased.html").str();
  for (const Section& section : sections) {
    for (const RecentDoc& doc : section.docs) {
      // The result belongs to the section, so its documents all show the same one; the id prefix
      // is not used here.
      AppendDocRow(rows, page.row, doc, L"#result#", section.result);
    }
  }
  return page.Show(element, rows, {{L"#num#", Number(count)}});
}

int CRecentDocPlugin::Page::Show(const ElementRef& element, const HtmlString& rows,
                                 std::initializer_list<Placeholder> totals) const {
  // The totals are filled into their own fragment first, which then goes into the page as one
  // value.
  PutFilledHtml(*element, page,
                {{L"#volumes#", rows}, {L"#total#", FillPlaceholders(total, totals)}});
  return kViewWritten;
}

void CRecentDocPlugin::OpenListedDoc(const RecentDocList& docs, int n) const {
  // This check must come first, as advancing a list iterator past the end is undefined.
  if (n < 1 || static_cast<size_t>(n) > docs.size()) return;
  auto doc = docs.begin();
  // A std::list has no index access, so the iterator is moved n - 1 steps from the first entry; n
  // = 1 stays there.
  std::advance(doc, n - 1);
  WaitCursor wait;
  if (OpenDocumentFile(MainWindow(), doc->path)) return;
  ShowMessageBox(MainWindow(), LoadTextFileUtf8(L"html\\" + language + L"\\cantopenfile.html"),
                 L"Quentor Erase", MB_ICONERROR);
}
