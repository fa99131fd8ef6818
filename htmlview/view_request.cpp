/*
 * Maps one parsed request to a ViewRoute by a chain of checks in which the first failure decides
 * the answer. RouteViewRequest tests Host, sends /open to RouteOpen, which needs no cookie, and
 * lets other paths through only after Origin, cookie and, for /api/, the session secret.
 * RouteWithCookie then picks an API entry, the shell or a file. Because these checks come before
 * the path is looked up, a caller without the cookie gets kRefused whether the path exists or not.
 * The functions keep no state between calls.
 */
#include "htmlview/view_request.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

constexpr std::string_view kOpenPath = "/open";
constexpr std::string_view kTokenParameter = "token=";

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The casts matter: tolower is undefined for a negative char, which a byte above 127
           // becomes where char is signed.
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Windows can take these names for devices even with an extension, so only the part before the
// first dot counts: "con.txt" gives "con" and "COM1.js" gives "COM1", and both are refused.
bool IsDeviceName(std::string_view segment) {
  std::string_view stem = segment.substr(0, segment.find('.'));
  static constexpr std::array<std::string_view, 4> kNames = {"con", "prn", "aux", "nul"};
  for (std::string_view name : kNames) {
    if (EqualsNoCase(stem, name)) return true;
  }
  if (stem.size() == 4 && std::isdigit(static_cast<unsigned char>(stem[3]))) {
    return EqualsNoCase(stem.substr(0, 3), "com") || EqualsNoCase(stem.substr(0, 3), "lpt");
  }
  return false;
}

bool IsSafeSegment(std::string_view segment) {
  // This rules out "." and ".." as well as names whose final dot Windows would drop. Since '%',
  // ':' and '\' are not in the set allowed below, escapes, drive letters and backslashes fail too.
  if (segment.empty() || segment.front() == '.' || segment.back() == '.') return false;
  for (char c : segment) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.') {
      return false;
    }
  }
  return !IsDeviceName(segment);
}

ViewRouteResult Result(ViewRoute route) {
  ViewRouteResult result;
  result.route = route;
  return result;
}

ViewRouteResult RouteApi(std::string_view method, std::string_view path) {
  struct Entry {
    std::string_view path;
    std::string_view method;
    ViewRoute route;
  };
  static constexpr std::array<Entry, 5> kApi = {{
      {"/api/events", "GET", ViewRoute::kEvents},
      {"/api/click", "POST", ViewRoute::kClick},
      {"/api/state", "POST", ViewRoute::kState},
      {"/api/close", "POST", ViewRoute::kClose},
      {"/api/printed", "POST", ViewRoute::kPrinted},
  }};
  for (const Entry& entry : kApi) {
    if (entry.path == path) {
      // A known path with another method, such as GET /api/click, gives kMethodNotAllowed; only an
      // unlisted path ends in kNotFound.
      return Result(method == entry.method ? entry.route : ViewRoute::kMethodNotAllowed);
    }
  }
  return Result(ViewRoute::kNotFound);
}

ViewRouteResult RouteWithCookie(std::string_view method, std::string_view path) {
  if (path.substr(0, 5) == "/api/") return RouteApi(method, path);
  if (method != "GET") return Result(ViewRoute::kMethodNotAllowed);
  if (path == "/") return Result(ViewRoute::kShell);
  std::optional<std::string> file = PageFolderPath(path);
  if (!file) return Result(ViewRoute::kBadPath);
  ViewRouteResult result = Result(ViewRoute::kStaticFile);
  result.file = std::move(*file);
  return result;
}

// The start page is a local file: its form posts with the origin "null",
// which no other request may show.
ViewRouteResult RouteOpen(const ViewRequest& request, std::string_view query, unsigned short port) {
  if (request.method == "POST") {
    if (request.origin != "null" && !IsOwnOrigin(request.origin, port)) {
      return Result(ViewRoute::kRefused);
    }
    return Result(ViewRoute::kOpenForm);
  }
  // An address typed or pasted sends no Origin, which IsOwnOrigin accepts. A value that is present
  // must be this server's, so "null" fails here though it passes for POST.
  if (!IsOwnOrigin(request.origin, port)) return Result(ViewRoute::kRefused);
  if (request.method != "GET") return Result(ViewRoute::kMethodNotAllowed);
  // The parameter must open the query, and all that follows it is the token: "token=ab&x=1" offers
  // "ab&x=1", which equals no hexadecimal token.
  if (query.substr(0, kTokenParameter.size()) != kTokenParameter) {
    return Result(ViewRoute::kRefused);
  }
  ViewRouteResult result = Result(ViewRoute::kOpen);
  result.token = query.substr(kTokenParameter.size());
  return result;
}

}  // namespace

// Cookies are not kept apart by port, so the port is part of the name: servers on 8080 and 8081
// use qe_view_8080 and qe_view_8081 and do not overwrite each other's.
std::string ViewSession::CookieName() const { return "qe_view_" + std::to_string(port); }

bool SecretsEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  // Differing bits gather in one byte, so the loop runs to the end wherever the first difference
  // lies: "ab" and "ac" leave 0x62 ^ 0x63 = 1. Only unequal lengths return early.
  for (size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}

bool IsOwnHost(std::string_view host, unsigned short port) {
  std::string suffix(1, ':');
  suffix += std::to_string(port);
  // The port is required and a name must stand before it: for 8080, "localhost:8080" leaves
  // "localhost", while "localhost" or ":8080" alone is refused.
  if (host.size() <= suffix.size() || host.substr(host.size() - suffix.size()) != suffix) {
    return false;
  }
  std::string_view name = host.substr(0, host.size() - suffix.size());
  return name == "127.0.0.1" || EqualsNoCase(name, "localhost");
}

bool IsOwnOrigin(const std::optional<std::string>& origin, unsigned short port) {
  if (!origin) return true;
  constexpr std::string_view kScheme = "http://";
  std::string_view text = *origin;
  // The scheme test comes first because substr throws when its start lies past the end; it also
  // turns away "null".
  return text.substr(0, kScheme.size()) == kScheme && IsOwnHost(text.substr(kScheme.size()), port);
}

bool HasSessionSecret(const std::optional<std::string>& header, std::string_view secret) {
  // An empty secret matches nothing, so a session without one refuses the request instead of
  // accepting an empty header.
  return header && !secret.empty() && SecretsEqual(Trim(*header), secret);
}

bool HasSessionCookie(std::string_view header, std::string_view name, std::string_view value) {
  if (value.empty()) return false;
  bool found = false;
  while (!header.empty()) {
    size_t end = header.find(';');
    std::string_view pair = Trim(header.substr(0, end));
    header = end == std::string_view::npos ? std::string_view() : header.substr(end + 1);
    size_t equals = pair.find('=');
    if (equals == std::string_view::npos || Trim(pair.substr(0, equals)) != name) continue;
    // The comparison stands before found so that it runs for each cookie of this name, even after
    // a match. Where the name is sent twice, one right value is enough.
    found = SecretsEqual(Trim(pair.substr(equals + 1)), value) || found;
  }
  return found;
}

// Gives the path without its first slash: "/Common/shell.html" becomes "Common/shell.html" once
// both segments pass. "/" leaves nothing and "//a" starts with an empty segment, so both give
// nullopt.
std::optional<std::string> PageFolderPath(std::string_view path) {
  if (path.empty() || path.front() != '/') return std::nullopt;
  path.remove_prefix(1);
  std::string result(path);
  while (!path.empty()) {
    size_t end = path.find('/');
    if (!IsSafeSegment(path.substr(0, end))) return std::nullopt;
    path = end == std::string_view::npos ? std::string_view() : path.substr(end + 1);
    // A closing slash, as in "/Common/", would otherwise end the loop before its empty last
    // segment was checked.
    if (end != std::string_view::npos && path.empty()) return std::nullopt;
  }
  if (result.empty()) return std::nullopt;
  return result;
}

std::string_view ContentTypeFor(std::string_view file) {
  struct Type {
    std::string_view extension;
    std::string_view type;
  };
  static constexpr std::array<Type, 10> kTypes = {{
      {".html", "text/html; charset=utf-8"},
      {".htm", "text/html; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".png", "image/png"},
      {".gif", "image/gif"},
      {".jpg", "image/jpeg"},
      {".ico", "image/x-icon"},
      {".svg", "image/svg+xml"},
      {".txt", "text/plain; charset=utf-8"},
  }};
  for (const Type& type : kTypes) {
    // The name must be longer than the extension, which also keeps the start of substr in range; a
    // file called just ".js" falls to the default type.
    if (file.size() > type.extension.size() &&
        EqualsNoCase(file.substr(file.size() - type.extension.size()), type.extension)) {
      return type.type;
    }
  }
  return "application/octet-stream";
}

ViewRouteResult RouteViewRequest(const ViewRequest& request, const ViewSession& session) {
  // A foreign name that resolves to the loopback address still shows in Host, so it is refused
  // here whatever the path.
  if (!IsOwnHost(request.host, session.port)) return Result(ViewRoute::kRefused);
  std::string_view target = request.target;
  size_t query_start = target.find('?');
  std::string_view path = target.substr(0, query_start);
  std::string_view query =
      query_start == std::string_view::npos ? std::string_view() : target.substr(query_start + 1);

  // The browser has no cookie until /open has answered, so this path leaves before the cookie
  // check.
  if (path == kOpenPath) return RouteOpen(request, query, session.port);
  if (!IsOwnOrigin(request.origin, session.port)) return Result(ViewRoute::kRefused);
  // A browser's POST always shows its origin; the cookie alone may have leaked
  // to a plain client through another server of this machine.
  if (request.method == "POST" && path.substr(0, 5) == "/api/" && !request.origin) {
    return Result(ViewRoute::kRefused);
  }
  if (!HasSessionCookie(request.cookie, session.CookieName(), session.cookie_value)) {
    return Result(ViewRoute::kRefused);
  }
  // Every server of this machine may have been sent the cookie, and a plain
  // client writes any Origin: the API answers only the page with the secret.
  if (path.substr(0, 5) == "/api/" && !HasSessionSecret(request.session, session.secret)) {
    return Result(ViewRoute::kRefused);
  }
  ViewRouteResult result = RouteWithCookie(request.method, path);
  // Set even when the route is kNotFound or kBadPath: it tells of the cookie, not of success, and
  // lets HttpSession keep the connection.
  result.authenticated = true;
  return result;
}

bool RouteTakesBody(ViewRoute route) {
  return route == ViewRoute::kClick || route == ViewRoute::kState || route == ViewRoute::kClose ||
         route == ViewRoute::kPrinted || route == ViewRoute::kOpenForm;
}

std::string OpenFormToken(std::string_view body) {
  if (body.substr(0, kTokenParameter.size()) != kTokenParameter) return std::string();
  body.remove_prefix(kTokenParameter.size());
  // One character that is no hexadecimal digit voids the whole token; TakeToken then answers the
  // empty result with kUnknown.
  for (char c : body) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::string();
  }
  return std::string(body);
}
