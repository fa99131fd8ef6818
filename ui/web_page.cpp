/*
 * Routes web addresses through one replaceable process-wide handler and passes the notice texts,
 * trimmed, to the view host.
 */
#include "ui/web_page.h"

#include "htmlview/view_host.h"

namespace {

void OpenInView(const CString& address) { ViewHost::Instance().OpenInNewTab(address.str()); }

WebPageHandler current_handler = &OpenInView;

}  // namespace

void OpenWebPage(const CString& address) { current_handler(address); }

void SetViewNotices(CString background, CString ended) {
  ViewHost::Instance().SetNotices({background.Trim().str(), ended.Trim().str()});
}

void SetWebPageHandler(WebPageHandler handler) {
  // Keeps the pointer from ever being null, since OpenWebPage calls it without a check.
  current_handler = handler ? handler : &OpenInView;
}
