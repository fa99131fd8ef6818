#pragma once

#include "ui/html_page_dlg.h"

// The modal window of the two web domain lists: in black mode it shows the
// black list, which only a download replaces; in white mode the user adds
// and deletes entries of the white list. Tabs of the page switch the mode,
// which lasts from one opening to the next. Either list can be printed.
class CDomainListDlg : public CHtmlPageDlg {
 public:
  CDomainListDlg(bool black_mode, const CString& page, const CString& language, CWnd* parent);

  // Records the parent of the next opening; a new language reloads the
  // buttons while the window is open.
  void SetLanguage(CWnd* parent, const CString& language);

  BOOL OnInitDialog() override;
  void OnDocumentComplete(IDispatch* source, LPCTSTR address) override;
  // The close button, the close box and Esc: saves the white list, and says
  // so when it cannot.
  void OnCancel() override;

  void RefreshList();
  virtual HRESULT OnControlClick(IHTMLElement* element);

  bool IsBlackMode() const { return black_mode_; }

  DECLARE_DHTML_EVENT_MAP()

 private:
  void LoadButtons();
  CString BuildBlackPage() const;
  CString BuildWhitePage() const;
  void Print();
  void Download();
  void AddTypedDomain();
  CString Fragment(const wchar_t* name) const;

  RefPtr<IHTMLDocument> document_;
  RefPtr<IHTMLElement> list_area_;
  RefPtr<IHTMLElement> close_button_;
  RefPtr<IHTMLElement> print_button_;
  CString language_;
  bool black_mode_;
  // The black list's page, kept until a download replaces the list.
  CString black_page_;
};
