/*
 * Fills the statistics page from language fragments and refills it as the user acts on it. Once
 * the base dialog reports the document complete, the buttons and the StatArea element are written;
 * clicks then arrive through the event map at OnControlClick. The names and records are borrowed
 * by pointer and must outlive the dialog. Clearing changes the records directly, while the switch
 * is kept in a member for the caller to query.
 */
#include "ui/statistics_dlg.h"

#include <string>

#include "engine/statistics_totals.h"
#include "htmlview/html_escape.h"
#include "htmlview/html_fragment.h"
#include "resources/resource_ids.h"
#include "services/byte_size.h"
#include "ui/dialog_page.h"
#include "ui/print_dlg.h"

namespace {

// The 1000-01-01 that stands for a machine that never erased falls below this year and so shows as
// no cleanup.
constexpr int kFirstShownYear = 2000;

CString Size(uint64_t bytes) { return CString(FormatByteSize(bytes)); }
CString Count(int32_t count) { return CString(std::to_wstring(count)); }

// A row of figures; the totals row has no name.
CString FillFigures(const CString& fragment, const CString& name, const PluginStatistics& stats) {
  // The name is plain text put into HTML and has to be escaped; the figures are formatted from
  // numbers.
  return FillPlaceholders(fragment, {{L"#name#", EscapeHtml(name)},
                                     {L"#asize#", Size(stats.AllSize)},
                                     {L"#anum#", Count(stats.AllNum)},
                                     {L"#dsize#", Size(stats.TodaySize)},
                                     {L"#dnum#", Count(stats.TodayNum)},
                                     {L"#clsize#", Size(stats.LastSize)},
                                     {L"#clnum#", Count(stats.LastNum)}});
}

}  // namespace

BEGIN_DHTML_EVENT_MAP(CStatisticsDlg)
DHTML_EVENT_ONCLICK(L"control", OnControlClick)
END_DHTML_EVENT_MAP()

CStatisticsDlg::CStatisticsDlg(bool enabled, const std::vector<CString>* names,
                               std::vector<PluginStatistics>* records, const CString& page,
                               const CString& language, CWnd* parent)
    : CHtmlPageDlg(page, IDD_ABOUT, parent),
      records_(records),
      names_(names),
      enabled_(enabled),
      language_(language) {}

BOOL CStatisticsDlg::OnInitDialog() {
  CHtmlPageDlg::OnInitDialog();
  return TRUE;
}

void CStatisticsDlg::OnDocumentComplete(IDispatch* source, LPCTSTR address) {
  CHtmlPageDlg::OnDocumentComplete(source, address);
  LoadButtons();
  RefreshStatArea();
}

void CStatisticsDlg::LoadButtons() {
  SetElementHtml(*this, L"CloseBtn", LoadLanguageFragment(language_, L"btn_close.html"));
  SetElementHtml(*this, L"ClearBtn", LoadLanguageFragment(language_, L"btn_stat_clear.htm"));
  SetElementHtml(*this, L"PrintBtn", LoadLanguageFragment(language_, L"btn_stat_print.htm"));
}

CString CStatisticsDlg::LastCleanupText() const {
  // The status is tested first, because a date that is not valid has no year worth comparing.
  if (lastCleanup.GetStatus() != COleDateTime::valid || lastCleanup.GetYear() < kFirstShownYear) {
    return LoadLanguageFragment(language_, L"stat_NoCleanup.html");
  }
  return EscapeHtml(lastCleanup.Format(L"%d-%b-%y %H:%M"));
}

CString CStatisticsDlg::BuildPage() const {
  const CString item = LoadLanguageFragment(language_, L"stat_item.html");
  CString rows;
  // Names and records pair up by index. With five names and four records, four rows are shown and
  // the total covers the same four.
  const size_t count = std::min(names_->size(), records_->size());
  for (size_t i = 0; i < count; ++i) rows += FillFigures(item, (*names_)[i], (*records_)[i]);
  const PluginStatistics totals =
      SumStatistics(std::vector<PluginStatistics>(records_->begin(), records_->begin() + count));
  const CString total =
      FillFigures(LoadLanguageFragment(language_, L"stat_total.html"), CString(), totals);
  // The switch shows as it is: the page alone cannot know it.
  return FillPlaceholders(LoadLanguageFragment(language_, L"stat_content.html"),
                          {{L"#lastcleantime#", LastCleanupText()},
                           {L"#rows#", rows},
                           {L"#total#", total},
                           {L"#statchecked#", enabled_ ? L"checked" : L""}});
}

void CStatisticsDlg::RefreshStatArea() { SetElementHtml(*this, L"StatArea", BuildPage()); }

HRESULT CStatisticsDlg::OnControlClick(IHTMLElement* element) {
  CString cid;
  if (!ReadCommand(element, &cid)) return 0;
  if (cid == L"cbStatEnabled") {
    // No refresh is needed, since no figure depends on the switch; the next BuildPage reads the
    // new value.
    enabled_ = !enabled_;
  } else if (cid == L"btn_clean") {
    // The caller's records are reset in place, so the rebuilt page shows the cleared figures.
    // lastCleanup is left alone and its date stays on the page.
    for (PluginStatistics& record : *records_) record = PluginStatistics();
    cleared_ = true;
    RefreshStatArea();
  } else if (cid == L"btn_print") {
    BeginWaitCursor();
    // Prints a newly built page rather than the shown element, so it carries the current records
    // and switch.
    PrintPage(BuildPage(), language_, this);
    EndWaitCursor();
    return 1;
  } else if (cid == L"btn_close") {
    // The dialog ends with IDCANCEL whatever was changed, so the result code says nothing;
    // IsEnabled and IsCleared do.
    EndDialog(IDCANCEL);
  }
  return 0;
}
