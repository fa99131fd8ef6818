#pragma once

#include <vector>

#include "ui/html_page_dlg.h"
#include "ui/language_settings.h"

// The modal language window: one radio button per installed language; "Apply"
// stores the marked one and ends the window with IDOK.
class CLanguageDlg : public CHtmlPageDlg {
 public:
  static constexpr UINT kTemplateId = 142;

  // language: the folder whose fragments the window shows. The installed
  // list and the current choice come from settings.
  CLanguageDlg(const CString& page, const CString& language, CWnd* parent,
               CLanguageSettings* settings = GetLanguageSettings());

  BOOL OnInitDialog() override;
  void OnDocumentComplete(IDispatch* source, LPCTSTR address) override;

  void FillLanguages();
  virtual HRESULT OnControlClick(IHTMLElement* element);

  const CString& GetSelection() const { return selection_; }

  DECLARE_DHTML_EVENT_MAP()

 private:
  CString LanguageRows() const;

  CLanguageSettings* settings_;
  const CString language_;
  RefPtr<IHTMLElement> languages_area_;
  RefPtr<IHTMLElement> cancel_button_;
  RefPtr<IHTMLElement> apply_button_;
  CString selection_;
  std::vector<CString> languages_;
};
