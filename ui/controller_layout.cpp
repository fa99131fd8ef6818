/*
 * Draws the controller's page for the current state. RebuildLayout puts in the state's frame first
 * and then fills whichever named areas that frame contains, each through its own builder. The
 * builders join shared templates with fragments in the chosen language, and read the same state,
 * selection and list of cleaners. Some of them are also run alone after a click, to refresh one
 * area without rebuilding the page.
 */
#include "engine/plugin_messages.h"
#include "htmlview/html_escape.h"
#include "htmlview/html_fragment.h"
#include "services/text_file.h"
#include "ui/ui_controller.h"

namespace {

CString CommonFragment(const wchar_t* name) {
  return LoadTextFileUtf8(CString(L"html\\Common\\") + name);
}

// Both result states share one frame; what differs between them comes from the areas filled in
// later. For a state not listed the result is null, and RebuildLayout then keeps the markup
// already there.
const wchar_t* LayoutFragment(int state) {
  switch (state) {
    case Welcome:
      return L"welcome.html";
    case Normal:
      return L"layout_normal.html";
    case Scanning:
      return L"layout_scan.html";
    case ScanResults:
    case EraseResults:
      return L"layout_results.html";
    case EraseSettings:
      return L"settings.html";
    case Erasing:
      return L"layout_erase.html";
    default:
      return nullptr;
  }
}

// Welcome and EraseSettings have no bar here, so BuildControlButtons starts from an empty template
// for them.
const wchar_t* ControlButtonsFragment(int state) {
  switch (state) {
    case Normal:
      return L"buttons_normal.html";
    case Scanning:
      return L"buttons_scan.html";
    case ScanResults:
      return L"buttons_scan_results.html";
    case Erasing:
      return L"buttons_erase.html";
    case EraseResults:
      return L"buttons_erase_results.html";
    default:
      return nullptr;
  }
}

const wchar_t* HintFragment(int state) {
  switch (state) {
    case Normal:
      return L"hint_normal.html";
    case Scanning:
      return L"hint_scan.html";
    case ScanResults:
      return L"hint_scan_results.html";
    case EraseSettings:
      return L"hint_settings.html";
    case Erasing:
      return L"hint_erase.html";
    case EraseResults:
      return L"hint_erase_results.html";
    default:
      return nullptr;
  }
}

// Covers the numbered groups 1 to 3; for another number the details area is emptied.
const wchar_t* GroupDescriptionFragment(int group) {
  switch (group) {
    case 1:
      return L"internet_group.html";
    case 2:
      return L"nestcape_group.html";
    case 3:
      return L"recent_documents_group.html";
    default:
      return nullptr;
  }
}

// A whole attribute, not just a class name, because it takes the place of #selected# in the row
// template.
constexpr wchar_t kSelectedMark[] = L"class=\"selected\"";

}  // namespace

int CUIController::RebuildLayout(ElementRef layout) {
  const wchar_t* fragment = LayoutFragment(state);
  // This must come before the lookups below, which search for areas that the new markup brings in.
  if (fragment) layout->put_innerHTML(CommonFragment(fragment));
  if (state == Welcome) BuildWelcomePage(layout);
  if (state == EraseSettings) BuildEraseSettingsPage();

  if (auto area = Element(L"PluginsArea")) BuildPluginsArea(area, state == EraseSettings);
  if (auto area = Element(L"SettingsArea")) BuildSettingsArea(area);
  if (auto area = Element(L"TabsArea")) BuildTabsArea(area);
  if (auto area = Element(L"ButtonsFixedArea")) BuildFixedButtons(area);
  if (auto area = Element(L"ButtonsControlArea")) BuildControlButtons(area);
  if (auto area = Element(L"ProcessArea")) BuildProcessTable(area);
  if (auto area = Element(L"DetailsArea")) BuildDetailsArea(area);
  if (auto hint = Element(L"hint")) BuildHint(hint);
  return 0;
}

// The flag only picks the row templates; both kinds are filled with the same values.
int CUIController::BuildPluginsArea(ElementRef area, bool no_checkbox) {
  CString item = CommonFragment(no_checkbox ? L"plugins_nc_item.html" : L"plugins_item.html");
  CString group_item =
      CommonFragment(no_checkbox ? L"pluginsgroup_nc_item.html" : L"pluginsgroup_item.html");
  // A disabled row in the report carries "disabled" instead of the selection.
  auto row = [&](const CString& row_template, const CString& id, const CString& name, bool enabled,
                 bool report_disabled) {
    CString mark = report_disabled   ? CString(L"disabled")
                   : id == selection ? CString(kSelectedMark)
                                     : CString();
    return FillPlaceholders(row_template, {{L"#pluginid#", EscapeHtml(id)},
                                           {L"#pluginname#", EscapeHtml(name)},
                                           {L"#pluginenabled#", enabled ? L"checked" : L""},
                                           {L"#selected#", mark}});
  };

  CString rows;
  int previous_group = 0;
  for (const auto& cleaner : cleaners) {
    int group = cleaner->group;
    bool report = state == EraseResults;
    // A heading is written before the first cleaner of each run of equal group numbers. For groups
    // 1, 1, 2, 0 that gives a heading before the first and the third cleaner, and none for the
    // last.
    if (group != 0 && group != previous_group) {
      // The leading minus tells a group id from a cleaner id: group 2 becomes "-2", which
      // OnListClick and BuildDetailsArea turn back into 2.
      CString group_id = L"-" + CString(std::to_wstring(group));
      rows += row(group_item, group_id, GroupName(group), IsGroupEnabled(group),
                  report && !cleaner->IsEnabled());
    }
    previous_group = group;
    // A cleaner without a group uses the heading's template, so it stands level with the groups
    // rather than under one.
    rows += row(group != 0 ? item : group_item, cleaner->GetId(), cleaner->GetName(),
                cleaner->IsEnabled(), report && !cleaner->IsEnabled());
  }
  area->put_innerHTML(
      FillPlaceholders(CommonFragment(L"plugins_area.html"), {{L"#plugins#", rows}}));
  return 0;
}

void CUIController::BuildTabsArea(ElementRef area) {
  // Welcome matches none of the three flags, so all tabs would be drawn inactive there.
  bool choose = state == Normal || state == Scanning;
  // The erase settings belong to the review step.
  bool review = state == ScanResults || state == EraseSettings || state == Erasing;
  bool report = state == EraseResults;
  area->put_innerHTML(FillPlaceholders(
      CommonFragment(L"tabs_area.html"),
      {{L"#tab_settings#",
        LanguageFragment(choose ? L"tab_settings_active.html" : L"tab_settings.html")},
       {L"#tab_cleanup#",
        LanguageFragment(review ? L"tab_cleanup_active.html" : L"tab_cleanup.html")},
       {L"#tab_report#",
        LanguageFragment(report ? L"tab_report_active.html" : L"tab_report.html")}}));
}

void CUIController::BuildFixedButtons(ElementRef area) {
  // Slots for buttons that are not offered are filled with empty text, so that their placeholders
  // do not show on the page. The language button appears only in Normal.
  area->put_innerHTML(
      FillPlaceholders(CommonFragment(L"buttons_fixed.html"),
                       {{L"#btn_help#", LanguageFragment(L"btn_help.html")},
                        {L"#btn_scheduler#", CString()},
                        {L"#btn_about#", LanguageFragment(L"btn_about.html")},
                        {L"#btn_statistics#", LanguageFragment(L"btn_statistics.html")},
                        {L"#btn_hslanguage#",
                         state == Normal ? LanguageFragment(L"btn_hslanguage.html") : CString()}}));
}

void CUIController::BuildControlButtons(ElementRef area) {
  const wchar_t* bar = ControlButtonsFragment(state);
  // Every button is supplied whatever the state; the bar's template decides which appear by the
  // placeholders it holds.
  area->put_innerHTML(FillPlaceholders(bar ? CommonFragment(bar) : CString(),
                                       {{L"#btn_scan#", LanguageFragment(L"btn_scan.html")},
                                        {L"#btn_cancel#", LanguageFragment(L"btn_cancel.html")},
                                        {L"#btn_back#", LanguageFragment(L"btn_back.html")},
                                        {L"#btn_clean#", LanguageFragment(L"btn_clean.html")},
                                        {L"#btn_abort#", LanguageFragment(L"btn_abort.html")},
                                        {L"#btn_finish#", LanguageFragment(L"btn_finish.html")}}));
}

int CUIController::BuildProcessTable(ElementRef area) {
  CString row_template = CommonFragment(L"process_table_item.html");
  CString rows;
  for (const auto& cleaner : cleaners) {
    // A scan lists all cleaners, including disabled ones; in other states only the enabled ones
    // get a row.
    if (state == Scanning || cleaner->IsEnabled()) {
      rows += FillPlaceholders(row_template, {{L"#pluginid#", EscapeHtml(cleaner->GetId())}});
    }
  }
  area->put_innerHTML(FillPlaceholders(CommonFragment(L"process_table.html"), {{L"#rows#", rows}}));
  return 0;
}

// Returns 0 when it shows a fixed text, 1 when there is nothing to draw for this selection or
// state, and otherwise the result of the cleaner's own rendering, even if the description was
// shown in its place.
int CUIController::BuildDetailsArea(ElementRef area) {
  if (!workSelected) {
    area->put_innerHTML(LanguageFragment(L"plugins_not_selected.html"));
    return 0;
  }
  if (selection.Left(1) == L"-") {
    // For the selection "-3", _wtoi gives -3 and the negation 3, which picks the recent documents
    // text.
    const wchar_t* fragment = GroupDescriptionFragment(-_wtoi(selection));
    area->put_innerHTML(fragment ? LanguageFragment(fragment) : CString());
    return 0;
  }
  CPlugin* cleaner = FindPlugin(selection);
  // Outside the two result states the area keeps what it holds.
  if (!cleaner || (state != ScanResults && state != EraseResults)) return 1;
  SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  int result = state == ScanResults ? cleaner->RenderDetails(area) : cleaner->RenderReport(area);
  // A cleaner with nothing to show (one left out of the erase) shows what it
  // is, never what the area held before.
  if (result != kViewWritten) cleaner->ShowDescription(area);
  // Posted rather than sent, so the message waits in the queue until the message loop runs again,
  // after the view has been written.
  if (owner) PostMessageW(owner->GetNoticeWindow(), kRestoreCursorMessage, 0, 0);
  return result;
}

int CUIController::BuildHint(ElementRef hint) {
  const wchar_t* fragment = HintFragment(state);
  // The subtitle is written only for the scan results; in other states it is left untouched.
  if (state == ScanResults) {
    if (auto subtitle = Element(L"hint_sybtitle")) {
      subtitle->put_innerHTML(LanguageFragment(L"hint_scan_results_subtitle.html"));
    }
  }
  hint->put_innerHTML(fragment ? LanguageFragment(fragment) : CString());
  return 0;
}

// Shows the description of the cleaner named by the clicked element's pluginid. The result is 0 on
// success and 1 for every failure: no element or attribute, no InfoArea on the page, an unknown
// id, or a nonzero result from the cleaner.
int CUIController::ShowPluginInfo(ElementRef clicked) {
  if (!clicked || !clicked->hasAttribute(L"pluginid")) return 1;
  RefPtr<IHTMLElement> info = Element(L"InfoArea");
  if (!info) return 1;
  CPlugin* cleaner = FindPlugin(clicked->getAttribute(L"pluginid"));
  if (!cleaner) return 1;
  return cleaner->ShowDescription(info) == 0 ? 0 : 1;
}
