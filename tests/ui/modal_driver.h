#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ui/html_page_dlg.h"

// Acts on the page windows that this thread opens modally while the driver
// lives: a timer finds the enabled page window whose page has loaded and hands
// it to the step, which usually ends it; with more steps, each later tick of
// the timer hands the window to the next one as long as it runs. The windows
// run their real modal loops meanwhile. One driver at a time.
class ModalDriver {
 public:
  using Step = std::function<void(CHtmlPageDlg& window)>;

  explicit ModalDriver(Step step) : ModalDriver(std::vector<Step>{std::move(step)}) {}
  explicit ModalDriver(std::vector<Step> steps);
  ~ModalDriver();
  ModalDriver(const ModalDriver&) = delete;
  ModalDriver& operator=(const ModalDriver&) = delete;

  // The captions of the windows handed to the step, in order.
  std::vector<std::wstring> captions;

 private:
  static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD);
  void Poll();

  std::vector<Step> steps_;
  UINT_PTR timer_ = 0;
  bool busy_ = false;
  std::map<HWND, size_t> steps_taken_;
};

// The window's page has loaded and the notice of its completion was handled.
bool PageLoadHandled(const CDHtmlDialog& window);

// The first element of the window's page whose "cid" is exactly cid.
RefPtr<IHTMLElement> FindCommand(const CDHtmlDialog& window, const wchar_t* cid);
// Clicks it as the view does: through the window's event map. False when the
// page has no such element or no handler took it.
bool ClickCommand(CDHtmlDialog& window, const wchar_t* cid);
// A control that is not on the page, with this command (none when null),
// clicked through the window's event map; the handler's result.
long ClickDetachedControl(CDHtmlDialog& window, const wchar_t* cid);
// Ends the window with the close button of its page.
void CloseWithButton(CHtmlPageDlg& window);
