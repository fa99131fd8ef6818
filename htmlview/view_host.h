#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "htmlview/ui_task_window.h"
#include "htmlview/view_panel.h"
#include "htmlview/view_server.h"

// The user-interface side of the view: keeps every panel's frame and page in
// step with the shells through the server, and carries the shells' clicks,
// form states, close boxes and print replies to the panels. All members run
// on the user-interface thread; the server's calls are posted to it.
class ViewHost : private ViewServerListener {
 public:
  // Made on first use, on the user-interface thread; starts the server.
  static ViewHost& Instance();
  ~ViewHost() override;

  uint64_t AddPanel(ViewPanel* panel);
  void RemovePanel(uint64_t panel);
  // The panel has a new document: it is shown whole, then kept by its changes.
  void DocumentLoaded(uint64_t panel);
  // A panel's window moved, resized, showed, hid, changed caption or state.
  void FrameChanged();
  // Sends what changed now rather than when the loop comes round.
  void Flush();
  // A window was raised: the browser comes to the front too. With no
  // browser, the view opens when a window shows.
  void BringToFront();

  bool HasShell() const { return shells_ > 0; }
  // Has the shells open an "http" or "https" address in a new tab of their
  // browser. False when no shell is there or the address is no such address.
  bool OpenInNewTab(const std::wstring& address);
  // Has the shells print the panel and waits, running the messages meanwhile,
  // until one answers or none is left. True only when the browser's print ran.
  bool Print(uint64_t panel);

  unsigned short port() const;
  // The shells' own texts, in the program's language: now and on every
  // later connection.
  void SetNotices(ViewNotices notices);

 private:
  struct Panel {
    ViewPanel* panel = nullptr;
    RefPtr<IHTMLDocument> document;
    bool document_pending = false;
    std::vector<RefPtr<IHTMLElement>> changed;
    std::optional<PanelFrame> sent_frame;
  };

  ViewHost();

  // ViewServerListener, on the server's thread.
  void OnShellConnected(uint64_t shell) override;
  void OnShellDisconnected(uint64_t shell) override;
  void OnClick(ClickRequest request) override;
  void OnState(StateRequest request) override;
  void OnClose(PanelRequest request) override;
  void OnPrinted(PanelRequest request) override;

  void ShellConnected(uint64_t shell);
  void ShellDisconnected();
  void Click(const ClickRequest& request);
  void ApplyStates(IHTMLDocument* document, const std::vector<FormControlState>& states);
  void ClosePanel(uint64_t panel);
  void OnTimer(UINT_PTR timer);

  void ScheduleFlush();
  void NoteChange(uint64_t panel, IHTMLElement& element);
  PanelFrame MakeFrame(uint64_t id, const Panel& panel, const std::map<HWND, int>& z_order) const;
  std::map<HWND, int> ZOrder() const;
  std::vector<ServerEvent> FrameEvents(bool* became_visible);
  void AppendDocumentEvents(uint64_t id, Panel* panel, std::vector<ServerEvent>* events);
  void OpenView();

  std::unique_ptr<UiTaskWindow> tasks_;
  std::unique_ptr<ViewServer> server_;
  std::map<uint64_t, Panel> panels_;
  uint64_t next_panel_ = 1;
  std::vector<ServerEvent> pending_events_;
  bool flush_posted_ = false;
  int shells_ = 0;
  bool opening_ = false;
  uint64_t next_print_ = 1;
  std::set<uint64_t> pending_prints_;
  std::set<uint64_t> printed_jobs_;
  ViewNotices notices_;
};
