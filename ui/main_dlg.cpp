/*
 * Runs the main window. WindowProc sees each message first: it deals with the workers' notices,
 * the hand-shake and the window's own posted messages, and passes the rest to the base class. Once
 * the page has loaded, the controller gets the document, and only then is the window shown and the
 * tray icon asked for. Clicks arrive through the event map: controls and plug-in names go to the
 * controller, sortable columns to a table sorter. Closing the window ends the program or merely
 * hides it, depending on the schedule.
 */
#include "ui/main_dlg.h"

#include <cwchar>

#include "engine/plugin_messages.h"
#include "framework/cwinapp.h"
#include "resources/resource_ids.h"
#include "resources/tray_menu.h"
#include "ui/about_dlg.h"
#include "ui/table_sorter.h"

namespace {

// Looks for the switch as a case-sensitive piece of the whole command line, wherever it stands.
bool StartedAsReminder() { return wcsstr(GetCommandLineW(), L"/remindme") != nullptr; }

// Posted once the first page is on its way to the view: the tray icon, slow
// to make, does not hold it up.
constexpr UINT kMakeTrayIconMessage = WM_APP + 0x51;

}  // namespace

BEGIN_DHTML_EVENT_MAP(CMainDlg)
DHTML_EVENT_ONCLICK(L"control", OnControlClick)
DHTML_EVENT_ONCLICK(L"sortedcolumn", OnSortedColumnClick)
DHTML_EVENT_ONCLICK(L"pluginname", OnControlClick)
DHTML_EVENT_ONCLICK(L"DetailsArea", OnDetailsAreaClick)
END_DHTML_EVENT_MAP()

CMainDlg::CMainDlg(const CString& page, CWnd* parent, const PluginFactory& factory)
    : CHtmlPageDlg(page, IDD_MAIN, parent), controller(this, factory) {}

CMainDlg::~CMainDlg() { document = nullptr; }

BOOL CMainDlg::OnInitDialog() {
  CHtmlPageDlg::OnInitDialog();
  HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_PROGRAM));
  SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  return TRUE;
}

LRESULT CMainDlg::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  // Posting the quit does not end the handling here: the message still runs through the checks
  // below and reaches the base class.
  if (message == kQuitRequestMessage) PostQuitMessage(1);
  if (HandleNotice(message, wparam, lparam)) return 1;
  // Zero stands for no hand-shake. Without the first test an unset field would match message 0,
  // WM_NULL, and answer it with the reply.
  if (handshakeMessage != 0 && message == handshakeMessage) return kHandshakeReply;
  if (message == kRestoreCursorMessage) return OnWorkDone(wparam, lparam);
  if (message == kMakeTrayIconMessage) {
    controller.CreateTrayIcon();
    return 0;
  }
  return CHtmlPageDlg::WindowProc(message, wparam, lparam);
}

// A payload that no worker of this program posted is not touched.
bool CMainDlg::HandleNotice(UINT message, WPARAM wparam, LPARAM lparam) {
  // Each notice carries its payload in wparam, and the unique_ptr frees it after the controller
  // call. When no payload comes back the controller is not called, yet the message still counts as
  // handled.
  switch (message) {
    case kProgressMessage:
      if (std::unique_ptr<ProgressMessage> report = TakeProgressNotice(wparam)) {
        controller.ShowScanProgress(report->pluginId, report->step, report->stepCount,
                                    report->text.c_str());
      }
      return true;
    case kScanDoneMessage:
      if (std::unique_ptr<CString> id = TakeDoneNoticeId(wparam)) {
        controller.OnScanDone(*id, static_cast<int>(lparam));
      }
      return true;
    case kEraseDoneMessage:
      if (std::unique_ptr<CString> id = TakeDoneNoticeId(wparam)) {
        controller.OnEraseDone(*id, static_cast<int>(lparam));
      }
      return true;
    default:
      return false;
  }
}

bool CMainDlg::OnMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
  if (message == WM_QUERYENDSESSION) {
    *result = OnQueryEndSession(wparam, lparam);
    return true;
  }
  // A menu choice has zero in the high word, while an accelerator has 1 and goes to the base
  // class.
  if (message == WM_COMMAND && HIWORD(wparam) == 0) {
    switch (LOWORD(wparam)) {
      case ID_TRAY_EXIT:
        OnTrayExit();
        break;
      case ID_TRAY_RESTORE:
        OnTrayRestore();
        break;
      case ID_TRAY_ABOUT:
        OnTrayAbout();
        break;
      default:
        return CHtmlPageDlg::OnMessage(message, wparam, lparam, result);
    }
    *result = 0;
    return true;
  }
  return CHtmlPageDlg::OnMessage(message, wparam, lparam, result);
}

LRESULT CMainDlg::OnWorkDone(WPARAM, LPARAM) {
  SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  InvalidateRect(m_hWnd, nullptr, FALSE);
  UpdateWindow(m_hWnd);
  return 1;
}

// The order matters: the controller needs the loaded document before the window appears, and the
// posted message is handled only after this method has returned to the message loop.
void CMainDlg::OnDocumentComplete(IDispatch* source, LPCTSTR address) {
  CHtmlPageDlg::OnDocumentComplete(source, address);
  document = GetDHtmlDocument();
  controller.SetDocument(document);
  ShowAfterLoad();
  PostMessage(kMakeTrayIconMessage);
}

void CMainDlg::ShowAfterLoad() {
  CScheduler& schedule = controller.GetSchedule();
  // The window stays hidden only when /remindme was given and the mode is neither manual nor
  // boot-up. For example, "weekly" with the switch stays hidden until the timer or the tray shows
  // it; "weekly" without it shows at once.
  if (schedule.IsBootup() || schedule.IsManual() || !StartedAsReminder()) ShowWindow(SW_SHOW);
}

HRESULT CMainDlg::OnControlClick(IHTMLElement* element) {
  ElementRef clicked(element);
  controller.ShowPluginInfo(clicked);
  return controller.OnClick(clicked);
}

HRESULT CMainDlg::OnSortedColumnClick(IHTMLElement* element) {
  SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  CTableSorter sorter;
  int column = 0;
  CString table_id;
  if (!sorter.FindClickedColumn(element, &column, &table_id) || table_id.IsEmpty() ||
      !sorter.SetTableById(document.Get(), table_id)) {
    // Restoring the cursor is posted, here and after the sort, so OnWorkDone resets it and
    // repaints once this handler is done.
    PostMessage(kRestoreCursorMessage);
    return 1;
  }
  sorter.SortByColumn(column, 0, 1);
  PostMessage(kRestoreCursorMessage);
  return 0;
}

HRESULT CMainDlg::OnDetailsAreaClick(IHTMLElement*) { return 0; }

// The reboot question comes first because the program may end here. In manual and boot-up mode the
// schedule's interval is 0, so no timer would bring a hidden window back; hence those modes quit.
void CMainDlg::OnCancel() {
  controller.PromptRebootIfNeeded();
  CScheduler& schedule = controller.GetSchedule();
  if (schedule.IsManual() || schedule.IsBootup()) {
    PostQuitMessage(1);
  } else {
    ShowWindow(SW_HIDE);
  }
}

void CMainDlg::OnTrayRestore() {
  // Works as a toggle: a hidden window is shown, a visible one is hidden after the same reboot
  // question as on closing.
  if (!IsWindowVisible()) {
    ShowWindow(SW_SHOW);
    return;
  }
  controller.PromptRebootIfNeeded();
  ShowWindow(SW_HIDE);
}

void CMainDlg::OnTrayAbout() {
  CAboutDlg about(L"Common\\about_layout.html", controller.GetLanguage(), AfxGetMainWnd());
  about.DoModal();
}

void CMainDlg::OnTrayExit() { PostQuitMessage(0); }

LRESULT CMainDlg::OnQueryEndSession(WPARAM, LPARAM) {
  // The quit is only queued, so TRUE still goes back to Windows and lets the session end.
  PostQuitMessage(0);
  return TRUE;
}
