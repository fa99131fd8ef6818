// Any request the shell's side may send: routing never names a file outside
// the page folder nor lets a foreign host, origin or missing cookie through
// (the origin "null" only to the start page's token form), and the message
// parsers take any body.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "htmlview/view_messages.h"
#include "htmlview/view_request.h"

namespace {

// Lines of the input: method, target, Host, Origin ("-" for none), Cookie.
ViewRequest RequestFrom(std::string_view text) {
  std::string fields[5];
  for (std::string& field : fields) {
    size_t end = text.find('\n');
    field = std::string(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  ViewRequest request{fields[0], fields[1], fields[2], std::nullopt, fields[4]};
  if (fields[3] != "-") request.origin = fields[3];
  return request;
}

void CheckRoute(const ViewRequest& request) {
  ViewSession session;
  session.port = 8080;
  session.cookie_value = "0123456789abcdef0123456789abcdef";
  ViewRouteResult result = RouteViewRequest(request, session);
  if (result.route == ViewRoute::kRefused) return;
  const bool form = result.route == ViewRoute::kOpenForm;
  if (form && request.method != "POST") __builtin_trap();
  if (!IsOwnHost(request.host, session.port) ||
      !((form && request.origin == "null") || IsOwnOrigin(request.origin, session.port))) {
    __builtin_trap();
  }
  if (result.route == ViewRoute::kOpen || form) return;
  if (!HasSessionCookie(request.cookie, session.CookieName(), session.cookie_value)) {
    __builtin_trap();
  }
  if (result.route != ViewRoute::kStaticFile) return;
  const std::string& file = result.file;
  if (file.empty() || file.front() == '/' || file.find("..") != std::string::npos ||
      file.find_first_of("\\:%") != std::string::npos) {
    __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckRoute(RequestFrom(text));
  for (char c : OpenFormToken(text)) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) __builtin_trap();
  }
  ParseClickRequest(text);
  ParseStateRequest(text);
  ParsePanelRequest(text);
  return 0;
}
