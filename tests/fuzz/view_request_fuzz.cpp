// Any request the shell's side may send: routing never names a file outside
// the page folder nor lets a foreign host, origin or missing cookie through
// (the origin "null" only to the start page's token form), nor a POST to the
// API without an origin (a browser always sends one), nor any request to the
// API without the session secret, by the rule as
// stated here rather than by the router's own checks; and the message parsers
// take any body.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "htmlview/view_messages.h"
#include "htmlview/view_request.h"

namespace {

constexpr unsigned short kPort = 8080;
constexpr std::string_view kCookieName = "qe_view_8080";
constexpr std::string_view kCookieValue = "0123456789abcdef0123456789abcdef";
constexpr std::string_view kSecret = "fedcba9876543210fedcba9876543210";

// Lines of the input: method, target, Host, Origin ("-" for none), Cookie,
// session secret ("-" for none).
ViewRequest RequestFrom(std::string_view text) {
  std::string fields[6];
  for (std::string& field : fields) {
    size_t end = text.find('\n');
    field = std::string(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  ViewRequest request{fields[0], fields[1], fields[2], std::nullopt, fields[4], std::nullopt};
  if (fields[3] != "-") request.origin = fields[3];
  if (fields[5] != "-") request.session = fields[5];
  return request;
}

// ----- The rule, stated apart from the router's own checks -----

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

std::string_view Strip(std::string_view text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The loopback address or "localhost" (in any case), with the session's port.
bool OwnHost(std::string_view host) {
  std::string lower = Lower(host);
  return lower == "127.0.0.1:8080" || lower == "localhost:8080";
}

// No Origin, or the page's own: plain http to our host.
bool OwnOrigin(const std::optional<std::string>& origin) {
  constexpr std::string_view kScheme = "http://";
  if (!origin) return true;
  std::string_view text = *origin;
  return text.substr(0, kScheme.size()) == kScheme && OwnHost(text.substr(kScheme.size()));
}

// One of the header's "name=value" pairs, blanks around each part aside, is
// the session's.
bool SessionCookie(std::string_view header) {
  for (size_t start = 0; start <= header.size();) {
    size_t end = std::min(header.find(';', start), header.size());
    std::string_view pair = header.substr(start, end - start);
    size_t equals = pair.find('=');
    if (equals != std::string_view::npos && Strip(pair.substr(0, equals)) == kCookieName &&
        Strip(pair.substr(equals + 1)) == kCookieValue) {
      return true;
    }
    start = end + 1;
  }
  return false;
}

bool IsDevice(std::string_view segment) {
  static const std::set<std::string> kDevices = [] {
    std::set<std::string> names = {"con", "prn", "aux", "nul"};
    for (char digit = '0'; digit <= '9'; ++digit) {
      names.insert(std::string("com") + digit);
      names.insert(std::string("lpt") + digit);
    }
    return names;
  }();
  return kDevices.count(Lower(segment.substr(0, segment.find('.')))) != 0;
}

// A name of the page folder: letters, digits, '-', '_' and '.', not starting
// or ending with '.' (no "." or ".."), and no device.
bool LegalSegment(std::string_view segment) {
  if (segment.empty() || segment.front() == '.' || segment.back() == '.') return false;
  for (char c : segment) {
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!letter && c != '-' && c != '_' && c != '.') return false;
  }
  return !IsDevice(segment);
}

// Every '/'-separated segment of the file is legal.
bool InPageFolder(std::string_view file) {
  for (size_t start = 0;;) {
    size_t end = file.find('/', start);
    if (!LegalSegment(file.substr(start, end - start))) return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

void Expect(bool holds) {
  if (!holds) __builtin_trap();
}

void CheckRoute(const ViewRequest& request) {
  ViewSession session;
  session.port = kPort;
  session.cookie_value = std::string(kCookieValue);
  session.secret = std::string(kSecret);
  ViewRouteResult result = RouteViewRequest(request, session);
  if (result.route == ViewRoute::kRefused) return;
  const bool form = result.route == ViewRoute::kOpenForm;
  // Anything else answers only our own host and origin; the start page's
  // token form is posted from a local file, whose origin is "null".
  Expect(OwnHost(request.host) &&
         (OwnOrigin(request.origin) || (form && request.origin == "null")));
  std::string_view target = request.target;
  std::string_view path = target.substr(0, target.find('?'));
  // The token exchange, and a method it does not take, come before the cookie.
  if (path == "/open") {
    Expect(result.route == ViewRoute::kOpen || form ||
           result.route == ViewRoute::kMethodNotAllowed);
    Expect((result.route == ViewRoute::kOpen) == (request.method == "GET"));
    Expect(form == (request.method == "POST"));
    Expect(!result.authenticated);
    return;
  }
  Expect(result.route != ViewRoute::kOpen && !form);
  Expect(SessionCookie(request.cookie) && result.authenticated);
  // The cookie alone may have leaked to a plain client; a browser's POST shows its origin.
  Expect(request.method != "POST" || path.substr(0, 5) != "/api/" || request.origin);
  // The cookie reaches every server of this machine: the API wants the secret,
  // blanks around it aside.
  Expect(path.substr(0, 5) != "/api/" || (request.session && Strip(*request.session) == kSecret));
  if (result.route != ViewRoute::kStaticFile) return;
  Expect(request.method == "GET" && path.size() > 1 && path.front() == '/');
  Expect(path.substr(1) == result.file && InPageFolder(result.file));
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
