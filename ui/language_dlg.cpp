/*
 * Lets the user choose a language from a list of radio rows. The installed languages and the
 * current choice are taken from the settings at construction. A click on a row changes only
 * selection_ and redraws the page; the apply command hands the choice to SetLanguage, and closing
 * discards it. Rows are known by their index in languages_, so that list must keep its order while
 * the window is open.
 */
#include "ui/language_dlg.h"

#include <string>

#include "htmlview/html_escape.h"
#include "htmlview/html_fragment.h"
#include "ui/dialog_page.h"

namespace {

constexpr wchar_t kSelectCommand[] = L"rbLang";
constexpr wchar_t kNoLanguages[] = L"Error no lang found";

}  // namespace

BEGIN_DHTML_EVENT_MAP(CLanguageDlg)
DHTML_EVENT_ONCLICK(L"control", OnControlClick)
END_DHTML_EVENT_MAP()

CLanguageDlg::CLanguageDlg(const CString& page, const CString& language, CWnd* parent,
                           CLanguageSettings* settings)
    : CHtmlPageDlg(page, kTemplateId, parent),
      settings_(settings),
      language_(language),
      selection_(settings->GetLanguage()),
      languages_(settings->GetLanguages()) {}

BOOL CLanguageDlg::OnInitDialog() {
  CHtmlPageDlg::OnInitDialog();
  return TRUE;
}

void CLanguageDlg::OnDocumentComplete(IDispatch* source, LPCTSTR address) {
  CHtmlPageDlg::OnDocumentComplete(source, address);
  languages_area_ = GetElement(L"LanguagesArea");
  cancel_button_ = GetElement(L"BtnCancel");
  apply_button_ = GetElement(L"BtnApply");
  FillLanguages();
}

CString CLanguageDlg::LanguageRows() const {
  if (languages_.empty()) return kNoLanguages;
  const CString row = LoadLanguageFragment(language_, L"hsLanguage_checkbox.html");
  CString rows;
  for (size_t index = 0; index < languages_.size(); ++index) {
    const CString& folder = languages_[index];
    // Names come from the folder of the shown language: with language_ "English", the row for
    // "German" reads German.html under English. The file's text is inserted as HTML, whereas a
    // folder name is escaped first.
    CString name = LoadLanguageFragment(language_, L"\\Languages\\" + folder + L".html");
    // A language without a name in this language shows its folder name.
    if (name.IsEmpty()) name = EscapeHtml(folder);
    rows += FillPlaceholders(row, {{L"#id#", CString(std::to_wstring(index))},
                                   {L"#checked#", folder == selection_ ? L"checked=" : L""},
                                   {L"#name#", name}});
  }
  return rows;
}

// Runs after loading and again after each choice, since the mark is part of the generated rows.
// Areas the page lacks are skipped.
void CLanguageDlg::FillLanguages() {
  CString content = LoadLanguageFragment(language_, L"hsLanguage_content.html");
  if (cancel_button_)
    cancel_button_->put_innerHTML(LoadLanguageFragment(language_, L"btn_close.html"));
  if (apply_button_)
    apply_button_->put_innerHTML(LoadLanguageFragment(language_, L"btn_apply.html"));
  if (languages_area_) {
    languages_area_->put_innerHTML(FillPlaceholders(content, {{L"#rows#", LanguageRows()}}));
  }
}

HRESULT CLanguageDlg::OnControlClick(IHTMLElement* element) {
  CString cid;
  if (!ReadCommand(element, &cid)) return 0;
  const int prefix = static_cast<int>(wcslen(kSelectCommand));
  if (cid.Left(prefix) == kSelectCommand) {
    // For "rbLang2" the prefix is 6 characters long, so the index is 2 and the third row is
    // chosen. An index past the end changes nothing.
    const int index = _wtoi(cid.Mid(prefix));
    if (index >= 0 && static_cast<size_t>(index) < languages_.size()) {
      selection_ = languages_[static_cast<size_t>(index)];
      FillLanguages();
    }
  } else if (cid == L"btn_close") {
    EndDialog(IDCANCEL);
  } else if (cid == L"btn_apply") {
    // For a listed name SetLanguage switches the session even when the registry write fails, so
    // the window ends with IDOK without testing the result.
    settings_->SetLanguage(selection_);
    EndDialog(IDOK);
  }
  return 0;
}
