#pragma once

#include <optional>
#include <string>
#include <vector>

#include "framework/cdialog.h"
#include "framework/ref_ptr.h"
#include "htmlview/dhtml_event_map.h"
#include "htmlview/html_document.h"
#include "htmlview/html_window.h"
#include "htmlview/view_panel.h"

struct IDispatch;

// A dialog whose page is an in-process document that the view shows as a
// panel in the browser. The Win32 window is real (template, caption, size,
// position, visibility, owner, messages) but never drawn: the panel shows it.
class CDHtmlDialog : public CDialog, private ViewPanel {
 public:
  // No HTML resource is supported: html_resource_id must be 0.
  CDHtmlDialog(UINT template_id, UINT html_resource_id, CWnd* parent);
  ~CDHtmlDialog() override;

  // Shows the window as a panel and navigates to m_strCurrentUrl.
  BOOL OnInitDialog() override;
  // After each load of a page: its title is already the caption when
  // m_bUseHtmlTitle is on.
  virtual void OnDocumentComplete(IDispatch* source, LPCTSTR address);

  // "FILE://" followed by the page file's path. The page is loaded at once;
  // OnDocumentComplete follows from the message loop.
  void Navigate(const wchar_t* address);
  RefPtr<IHTMLElement> GetElement(const wchar_t* id) const;
  RefPtr<IHTMLDocument> GetDHtmlDocument() const;
  // The browser window of the page; null when no browser shows the view.
  RefPtr<IHTMLWindow3> GetDocumentWindow() const;

  // Calls the handler of the first event map entry whose id equals the
  // element's own id exactly; nothing when there is none.
  std::optional<long> DispatchClick(IHTMLElement* element) override;

  CString m_strCurrentUrl;
  BOOL m_bUseHtmlTitle = FALSE;

 protected:
  // The window's DHTML event map (see dhtml_event_map.h); empty here.
  virtual const DHtmlEventMapEntry* GetDHtmlEventMap() const;
  void AfterMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  // ViewPanel
  HWND PanelWindow() const override { return m_hWnd; }
  RefPtr<IHTMLDocument> PanelDocument() const override { return document_; }
  std::string PanelBase() const override { return base_; }
  std::vector<std::wstring> HandledIds() const override;

  void CompleteNavigation(WPARAM navigation);
  void LeaveView();

  uint64_t panel_ = 0;
  RefPtr<IHTMLDocument> document_;
  std::string base_ = "/";
  CString loaded_url_;
  WPARAM navigation_ = 0;
};
