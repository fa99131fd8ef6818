#pragma once

#include <windows.h>

#include "framework/ref_ptr.h"
#include "htmlview/html_document.h"
#include "ui/html_page_dlg.h"
#include "ui/ui_controller.h"

// What a second copy of the program sends the running copy's main window.
inline constexpr wchar_t kHandshakeMessageName[] =
    L"QuentorEraser Hand-shake message for activation previous instance";
// The main window's answer to the hand-shake, the same in every copy.
inline constexpr LRESULT kHandshakeReply = 0x51455241;
// Asks the running copy to quit.
inline constexpr UINT kQuitRequestMessage = WM_USER + 153;

// The program's main window: shows "Common\layout.html", embeds the
// controller that builds the page and drives the cleaners, hands the
// cleaners' notices to it, answers a second copy, and shows, hides or quits
// by the tray, the close box and the schedule.
class CMainDlg : public CHtmlPageDlg, public CUIControllerOwner {
 public:
  CMainDlg(const CString& page, CWnd* parent, const PluginFactory& factory = CreateBuiltInPlugins);
  ~CMainDlg() override;

  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  void OnDocumentComplete(IDispatch* source, LPCTSTR address) override;
  // The close box, and the controller after an aborted erase.
  void OnCancel() override;
  HWND GetNoticeWindow() const override { return m_hWnd; }
  bool MakesTrayIconLater() const override { return true; }

  void ShowAfterLoad();
  void OnTrayRestore();
  void OnTrayAbout();
  void OnTrayExit();
  LRESULT OnQueryEndSession(WPARAM wparam, LPARAM lparam);
  LRESULT OnWorkDone(WPARAM wparam, LPARAM lparam);

  HRESULT OnControlClick(IHTMLElement* element);
  HRESULT OnSortedColumnClick(IHTMLElement* element);
  HRESULT OnDetailsAreaClick(IHTMLElement* element);

  CUIController& GetController() { return controller; }

  // Set by the application before the window is created; 0: none.
  UINT handshakeMessage = 0;

 protected:
  bool OnMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;

  DECLARE_DHTML_EVENT_MAP()

 private:
  bool HandleNotice(UINT message, WPARAM wparam, LPARAM lparam);

  CUIController controller;
  RefPtr<IHTMLDocument> document;
};
