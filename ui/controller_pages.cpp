/*
 * Fills the welcome and erase settings pages by writing HTML fragments from disk into page
 * elements found by id, and records clicks on the erase option boxes. Tables pair element ids with
 * fragments, and an id the page lacks is passed over. The stored run mode decides which schedule
 * radio button is marked. Options go both ways: BuildOptionsHtml marks the boxes from GetOptions,
 * and OnOptionClick writes the new state into options.
 */
#include "htmlview/html_fragment.h"
#include "services/reg_value.h"
#include "services/text_file.h"
#include "ui/registry_keys.h"
#include "ui/ui_controller.h"

namespace {

struct ElementFragment {
  const wchar_t* id;
  const wchar_t* fragment;  // below "html\Common\" when common, else the language folder
  bool common;
};

constexpr ElementFragment kWelcomeElements[] = {
    {L"WelcomeMsg", L"welcome_msg.html", false},
    {L"ScanNowButton", L"btn_scannow.html", false},
    {L"HelpButton", L"btn_help.html", false},
    {L"AboutButton", L"btn_about.html", false},
    {L"LanguageButton", L"btn_hslanguage.html", false},
};

constexpr ElementFragment kSettingsElements[] = {
    {L"BackButton", L"btn_back.html", false},
    {L"NextButton", L"btn_erase.html", false},
    {L"Sheduler", L"sheduler_table.html", true},
    {L"ShedulerTitle", L"sheduler_title.html", false},
};

struct RadioItem {
  const wchar_t* id;
  const wchar_t* check;
  const wchar_t* label;
  const wchar_t* mode;
};

// The mode strings are compared with the stored Run value, so a value spelled differently from
// "dialy" marks no daily button. The fragment names begin with a slash because BuildRadioItem
// appends them directly to a folder name.
constexpr RadioItem kScheduleRadios[] = {
    {L"ManuallyCheck", L"/sheduler_manually_check.html", L"/sheduler_manual.html", L"manually"},
    {L"DialyCheck", L"/sheduler_dialy_check.html", L"/sheduler_dialy.html", L"dialy"},
    {L"WeeklyCheck", L"/sheduler_weekly_check.html", L"/sheduler_weekly.html", L"weekly"},
    {L"MonthlyCheck", L"/sheduler_monthly_check.html", L"/sheduler_monthly.html", L"monthly"},
    {L"BootupCheck", L"/sheduler_bootup_check.html", L"/sheduler_bootup.html", L"bootup"},
};

// Keys of the options map, used both for reading in BuildOptionsHtml and for writing in
// OnOptionClick, so the spelling has to stay as it is.
constexpr wchar_t kOverwriteOption[] = L"Owerwrite";
constexpr wchar_t kBlackListOnlyOption[] = L"DeleteBlListOnly";

}  // namespace

void CUIController::BuildWelcomePage(ElementRef) {
  for (const ElementFragment& item : kWelcomeElements) {
    CString text = LanguageFragment(item.fragment);
    if (auto element = Element(item.id)) element->put_innerHTML(text);
  }
}

// The radio loop comes after the fragment loop, so that radio elements supplied by the "Sheduler"
// table can already be found by id.
void CUIController::BuildEraseSettingsPage() {
  for (const ElementFragment& item : kSettingsElements) {
    CString text = item.common ? LoadTextFileUtf8(CString(L"html\\Common\\") + item.fragment)
                               : LanguageFragment(item.fragment);
    if (auto element = Element(item.id)) element->put_innerHTML(text);
  }
  // Showing the page never creates or changes the stored mode.
  CRegString run(HKEY_LOCAL_MACHINE, kProductKey, L"Run", L"manually");
  run.SetNoWrite(true);
  for (const RadioItem& radio : kScheduleRadios) {
    // A stored "Weekly" matches L"weekly" because case is ignored, so only WeeklyCheck is built as
    // checked.
    BuildRadioItem(radio.id, radio.check, radio.label,
                   run.GetValue().CompareNoCase(radio.mode) == 0);
  }
}

void CUIController::BuildRadioItem(const CString& id, const CString& check_fragment,
                                   const CString& label_fragment, bool checked) {
  RefPtr<IHTMLElement> element = Element(id);
  if (!element) return;
  // For WeeklyCheck the mark comes from html/Common/sheduler_weekly_check.html, which is shared by
  // the languages, while the label comes from the folder of the current language.
  CString check = FillPlaceholders(LoadTextFileUtf8(L"html/Common" + check_fragment),
                                   {{L"#checked#", checked ? L"checked" : L""}});
  CString label = LoadTextFileUtf8(L"html/" + language + label_fragment);
  element->put_innerHTML(check + label);
}

// Returns 0 when the block was attached and 1 otherwise. The block is filled before it is
// inserted, so the area never receives an empty one.
int CUIController::BuildSettingsArea(ElementRef area) {
  if (!document) return 1;
  RefPtr<IHTMLElement> block = document->createElement(L"div");
  if (!block) return 1;
  BuildOptionsHtml(block);
  return area->insertAdjacentElement(L"beforeEnd", block.Get()) ? 0 : 1;
}

int CUIController::BuildOptionsHtml(ElementRef target) {
  OptionMap current = GetOptions();
  // A missing option and one with an empty value both count as off.
  auto on = [&](const wchar_t* name) {
    auto found = current.find(name);
    return found != current.end() && !found->second.empty() ? L"checked " : L"";
  };
  target->put_innerHTML(FillPlaceholders(
      LanguageFragment(L"options.html"),
      {{L"#cheOw#", on(kOverwriteOption)}, {L"#cheBl#", on(kBlackListOnlyOption)}}));
  return 0;
}

// Returns 0 for a command that is no option, so that other clicks pass without an error, and 1
// when the box state cannot be read; in both cases options stays unchanged.
int CUIController::OnOptionClick(const CString& cid, ElementRef checkbox) {
  const wchar_t* option = cid == L"cbOptOw"   ? kOverwriteOption
                          : cid == L"cbOptBl" ? kBlackListOnlyOption
                                              : nullptr;
  if (!option) return 0;
  // The live state of the box as the browser reported it with the click.
  CString checked = checkbox->getAttribute(L"checked");
  if (checked != L"true" && checked != L"false") return 1;
  // Switching off stores an empty value instead of removing the key, which BuildOptionsHtml reads
  // as off. The change is only in memory here; StartScan calls options.Save().
  options[CString()][option] = checked == L"true" ? L"1" : L"";
  return 0;
}
