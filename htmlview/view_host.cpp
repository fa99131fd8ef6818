/*
 * Mirrors the program's windows and documents to browser pages and plays the browser's input back
 * into them. Changes are only noted, in pending_events_ or in the panel, until one posted Flush
 * turns them into events; sent_frame holds what was last sent, so that unchanged frames are
 * skipped. A shell that connects gets a snapshot of the same state. Browser input arrives as
 * posted tasks that look the panel up by id, since it may be gone by then.
 */
#include "htmlview/view_host.h"

#include <cwchar>
#include <unordered_set>

#include "framework/cwinapp.h"
#include "htmlview/view_opener.h"
#include "services/text_file.h"

namespace {

// After the last shell went away this long, the view counts as closed.
constexpr UINT kClosedTimer = 1;
constexpr UINT kClosedDelayMs = 2000;
// A browser that was asked to open the view and has not connected by then is
// given up on, so that the next show asks again.
constexpr UINT kOpeningTimer = 2;
constexpr UINT kOpeningDelayMs = 15000;

ScreenArea PrimaryWorkArea() {
  RECT work = {};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  return {work.left, work.top, work.right - work.left, work.bottom - work.top};
}

// Changed elements that are still in the document and lie inside no other
// changed element: the rest are re-sent with them.
std::vector<RefPtr<IHTMLElement>> OutermostChanged(IHTMLDocument* document,
                                                   std::vector<RefPtr<IHTMLElement>> changed) {
  // All ids are gathered first because an ancestor may stand later in the list than its
  // descendant. With 7 inside 3 and changes 7, 3, 7, both 7s are dropped for their parent and only
  // 3 is returned.
  std::unordered_set<uint64_t> ids;
  for (const auto& element : changed) ids.insert(element->GetNodeId());
  std::vector<RefPtr<IHTMLElement>> outermost;
  std::unordered_set<uint64_t> taken;
  for (auto& element : changed) {
    uint64_t id = element->GetNodeId();
    if (taken.count(id) || document->FindByNodeId(id) != element) continue;
    bool inside_other = false;
    for (auto parent = element->get_parentElement(); parent && !inside_other;
         parent = parent->get_parentElement()) {
      inside_other = ids.count(parent->GetNodeId()) > 0;
    }
    if (inside_other) continue;
    taken.insert(id);
    outermost.push_back(std::move(element));
  }
  return outermost;
}

bool IsWebAddress(const std::wstring& address) {
  for (const wchar_t* scheme : {L"http://", L"https://"}) {
    const size_t length = wcslen(scheme);
    // Longer than the scheme, not equal: a bare scheme names nothing to open.
    if (address.size() > length && _wcsnicmp(address.c_str(), scheme, length) == 0) return true;
  }
  return false;
}

RefPtr<IHTMLElement> RootElement(IHTMLDocument* document) {
  RefPtr<IHTMLElement> body = document->get_body();
  return body ? body->get_parentElement() : nullptr;
}

}  // namespace

ViewHost& ViewHost::Instance() {
  static ViewHost host;
  return host;
}

// The task window must exist before the server starts, because the server's callbacks post to it.
ViewHost::ViewHost()
    : tasks_(std::make_unique<UiTaskWindow>([this](UINT_PTR timer) { OnTimer(timer); })) {
  server_ = ViewServer::Start((GetProgramFolder() + L"html").str(), this);
}

ViewHost::~ViewHost() {
  server_.reset();  // no more calls from the server's thread
  tasks_.reset();
}

unsigned short ViewHost::port() const { return server_ ? server_->port() : 0; }

void ViewHost::SetNotices(ViewNotices notices) {
  notices_ = std::move(notices);
  if (shells_ > 0) pending_events_.push_back(NoticesEvent(notices_));
  ScheduleFlush();
}

// Only the raw pointer is kept and every flush uses it, so RemovePanel must be called before the
// panel object dies.
uint64_t ViewHost::AddPanel(ViewPanel* panel) {
  uint64_t id = next_panel_++;
  panels_[id].panel = panel;
  ScheduleFlush();
  return id;
}

void ViewHost::RemovePanel(uint64_t id) {
  auto found = panels_.find(id);
  if (found == panels_.end()) return;
  if (found->second.document) found->second.document->SetChangeListener(nullptr);
  panels_.erase(found);
  pending_events_.push_back(RemovePanelEvent(id));
  ScheduleFlush();
}

void ViewHost::DocumentLoaded(uint64_t id) {
  auto found = panels_.find(id);
  if (found == panels_.end()) return;
  Panel& panel = found->second;
  if (panel.document) panel.document->SetChangeListener(nullptr);
  panel.document = panel.panel->PanelDocument();
  // Noted changes belong to the old document; the new one goes out whole.
  panel.changed.clear();
  panel.document_pending = true;
  if (panel.document) {
    panel.document->SetChangeListener(
        [this, id](IHTMLElement& element) { NoteChange(id, element); });
  }
  ScheduleFlush();
}

void ViewHost::FrameChanged() { ScheduleFlush(); }

void ViewHost::NoteChange(uint64_t id, IHTMLElement& element) {
  auto found = panels_.find(id);
  // Until a new document has been sent whole, single changes are dropped: its serialization will
  // contain them.
  if (found == panels_.end() || found->second.document_pending) return;
  found->second.changed.emplace_back(&element);
  ScheduleFlush();
}

void ViewHost::BringToFront() {
  if (shells_ > 0) pending_events_.push_back(FocusEvent());
  ScheduleFlush();
}

void ViewHost::ScheduleFlush() {
  if (flush_posted_) return;
  // One posted task serves every change until it runs. When Post returns false, the next change
  // tries again.
  flush_posted_ = tasks_->Post([this] { Flush(); });
}

// Numbers the panels' windows by walking the top-level windows from the top down. With three
// windows the topmost gets 3, the next 2, the last 1, and the walk stops; a window not met keeps
// 0.
std::map<HWND, int> ViewHost::ZOrder() const {
  std::map<HWND, int> ours;
  for (const auto& [id, panel] : panels_) ours[panel.panel->PanelWindow()] = 0;
  int z = static_cast<int>(ours.size());
  for (HWND window = GetTopWindow(nullptr); window && z > 0;
       window = GetWindow(window, GW_HWNDNEXT)) {
    auto found = ours.find(window);
    if (found != ours.end()) found->second = z--;
  }
  return ours;
}

PanelFrame ViewHost::MakeFrame(uint64_t id, const Panel& panel,
                               const std::map<HWND, int>& z_order) const {
  HWND window = panel.panel->PanelWindow();
  PanelFrame frame;
  frame.id = id;
  std::wstring title(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  title.resize(
      static_cast<size_t>(GetWindowTextW(window, title.data(), static_cast<int>(title.size()))));
  frame.title = std::move(title);
  RECT rect = {};
  GetWindowRect(window, &rect);
  frame.left = rect.left;
  frame.top = rect.top;
  frame.width = rect.right - rect.left;
  frame.height = rect.bottom - rect.top;
  frame.visible = IsWindowVisible(window) != FALSE;
  frame.enabled = IsWindowEnabled(window) != FALSE;
  HWND owner = GetWindow(window, GW_OWNER);
  for (const auto& [other_id, other] : panels_) {
    if (owner && other.panel->PanelWindow() == owner) frame.owner = other_id;
  }
  auto z = z_order.find(window);
  frame.z = z == z_order.end() ? 0 : z->second;
  frame.handled_ids = panel.panel->HandledIds();
  return frame;
}

std::vector<ServerEvent> ViewHost::FrameEvents(bool* became_visible) {
  std::vector<ServerEvent> events;
  const std::map<HWND, int> z_order = ZOrder();
  for (auto& [id, panel] : panels_) {
    PanelFrame frame = MakeFrame(id, panel, z_order);
    if (panel.sent_frame == frame) continue;
    // Set only on the step from hidden, or never sent, to visible, so a window that merely moves
    // does not open the view.
    if (frame.visible && !(panel.sent_frame && panel.sent_frame->visible)) *became_visible = true;
    events.push_back(PanelEvent(frame));
    panel.sent_frame = std::move(frame);
  }
  return events;
}

void ViewHost::AppendDocumentEvents(uint64_t id, Panel* panel, std::vector<ServerEvent>* events) {
  if (!panel->document) return;
  if (panel->document_pending) {
    panel->document_pending = false;
    RefPtr<IHTMLElement> root = RootElement(panel->document.Get());
    if (root) {
      events->push_back(
          DocumentEvent(id, panel->panel->PanelBase(), SerializeOuterHtml(*root, true)));
    }
    return;
  }
  for (const auto& element :
       OutermostChanged(panel->document.Get(), std::exchange(panel->changed, {}))) {
    events->push_back(PatchEvent(id, element->GetNodeId(), element->get_tagName().str(),
                                 SerializeOuterHtml(*element, true)));
  }
}

// A posted flush that runs after a direct call sends only what changed since. Queued events go
// first, then frames, then documents, so a shell hears of a panel before its document. Frames are
// recorded as sent even when no shell is there; ShellConnected makes up for that with its
// snapshot.
void ViewHost::Flush() {
  flush_posted_ = false;
  bool became_visible = false;
  std::vector<ServerEvent> events = std::exchange(pending_events_, {});
  for (ServerEvent& event : FrameEvents(&became_visible)) events.push_back(std::move(event));
  for (auto& [id, panel] : panels_) AppendDocumentEvents(id, &panel, &events);
  if (server_ && !events.empty()) server_->Broadcast(std::move(events));
  if (became_visible && shells_ == 0) OpenView();
}

// opening_ keeps a second browser from starting while the first is on its way. An empty token
// leaves it false, so the next show tries again.
void ViewHost::OpenView() {
  if (!server_ || opening_) return;
  std::string token = server_->NewOpenToken();
  if (token.empty()) return;
  opening_ = true;
  SetTimer(tasks_->hwnd(), kOpeningTimer, kOpeningDelayMs, nullptr);
  OpenViewWithToken(server_->port(), token);
}

bool ViewHost::OpenInNewTab(const std::wstring& address) {
  if (!server_ || shells_ == 0 || !IsWebAddress(address)) return false;
  pending_events_.push_back(OpenTabEvent(address));
  Flush();
  return true;
}

// The flush comes first so that the current page is printed. The loop below also runs OnPrinted's
// task: when job 5 is answered as printed, 5 moves from pending_prints_ to printed_jobs_ and the
// last line returns true. The panel may vanish during the loop, so nothing after it may touch the
// panel.
bool ViewHost::Print(uint64_t id) {
  if (!server_ || shells_ == 0 || !panels_.count(id)) return false;
  Flush();
  uint64_t job = next_print_++;
  pending_prints_.insert(job);
  server_->Broadcast({PrintEvent(id, job)});
  MSG message;
  while (pending_prints_.count(job) && shells_ > 0) {
    BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got <= 0) {
      // This inner loop has taken WM_QUIT, so it is posted again for the outer one.
      if (got == 0) PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // Ended without the browser's word (it went away, or the program ends), or
  // the print did not run: not printed.
  pending_prints_.erase(job);
  return printed_jobs_.erase(job) > 0;
}

void ViewHost::OnShellConnected(uint64_t shell) {
  tasks_->Post([this, shell] { ShellConnected(shell); });
}

void ViewHost::OnShellDisconnected(uint64_t) {
  tasks_->Post([this] { ShellDisconnected(); });
}

void ViewHost::OnClick(ClickRequest request) {
  tasks_->Post([this, request = std::move(request)] { Click(request); });
}

void ViewHost::OnState(StateRequest request) {
  tasks_->Post([this, request = std::move(request)] {
    auto found = panels_.find(request.panel);
    if (found != panels_.end()) ApplyStates(found->second.document.Get(), request.state);
  });
}

void ViewHost::OnClose(PanelRequest request) {
  tasks_->Post([this, panel = request.panel] { ClosePanel(panel); });
}

void ViewHost::OnPrinted(PanelRequest request) {
  tasks_->Post([this, request] {
    // The first answer decides: the erase finds nothing for a second shell's reply, or for one
    // that comes after Print gave up.
    if (pending_prints_.erase(request.job) && request.printed) printed_jobs_.insert(request.job);
  });
}

// The count rises before the flush, so that a window showing now does not open another browser.
// The flush brings each sent_frame up to date, and the snapshot built from it is what later
// flushes compare against.
void ViewHost::ShellConnected(uint64_t shell) {
  ++shells_;
  opening_ = false;
  KillTimer(tasks_->hwnd(), kOpeningTimer);
  KillTimer(tasks_->hwnd(), kClosedTimer);
  Flush();
  std::vector<ServerEvent> events = {ResetEvent(PrimaryWorkArea()), NoticesEvent(notices_)};
  for (auto& [id, panel] : panels_) {
    if (panel.sent_frame) events.push_back(PanelEvent(*panel.sent_frame));
    RefPtr<IHTMLElement> root = panel.document ? RootElement(panel.document.Get()) : nullptr;
    if (root) {
      events.push_back(
          DocumentEvent(id, panel.panel->PanelBase(), SerializeOuterHtml(*root, true)));
    }
  }
  server_->SendSnapshot(shell, std::move(events));
}

void ViewHost::ShellDisconnected() {
  // A shell that connects again within the delay, as on a page reload, stops the timer and the
  // program stays open.
  if (--shells_ == 0) SetTimer(tasks_->hwnd(), kClosedTimer, kClosedDelayMs, nullptr);
}

void ViewHost::OnTimer(UINT_PTR timer) {
  // Windows timers repeat until killed. KillTimer leaves a WM_TIMER that is already queued, hence
  // the check of shells_ below.
  KillTimer(tasks_->hwnd(), timer);
  if (timer == kOpeningTimer) opening_ = false;
  if (timer != kClosedTimer || shells_ > 0) return;
  // The browser window was closed: that closes the main window.
  if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_SYSCOMMAND, SC_CLOSE);
}

void ViewHost::ApplyStates(IHTMLDocument* document, const std::vector<FormControlState>& states) {
  if (!document) return;
  for (const FormControlState& state : states) {
    std::optional<CString> value;
    if (state.value) value = CString(*state.value);
    document->SetFormState(state.node, state.checked, value);
  }
}

// A result of 1 stands when the panel or element is gone or the window is disabled. The states are
// applied before the dispatch so that the handler sees the controls as the browser shows them;
// after a nonzero result a box ticked by the click is set true, then false again.
void ViewHost::Click(const ClickRequest& request) {
  long result = 1;
  auto found = panels_.find(request.panel);
  // A disabled window takes no input: the click is undone.
  if (found != panels_.end() && IsWindowEnabled(found->second.panel->PanelWindow())) {
    // Holds the document while the handler runs. The handler may remove the panel, so found must
    // not be used after the dispatch.
    RefPtr<IHTMLDocument> document = found->second.document;
    ApplyStates(document.Get(), request.state);
    RefPtr<IHTMLElement> element = document ? document->FindByNodeId(request.node) : nullptr;
    if (element) result = found->second.panel->DispatchClick(element.Get()).value_or(0);
    if (result != 0) ApplyStates(document.Get(), request.revert);
  }
  // The handler's changes go out ahead of the click's result.
  Flush();
  if (server_) server_->Broadcast({ClickResultEvent(request.click, result)});
}

void ViewHost::ClosePanel(uint64_t id) {
  auto found = panels_.find(id);
  if (found == panels_.end()) return;
  HWND window = found->second.panel->PanelWindow();
  // Posted, so the close runs later from the message loop; a disabled window, such as one behind a
  // modal dialog, is left alone.
  if (IsWindowEnabled(window)) PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
}
