#pragma once

#include <optional>
#include <string>
#include <string_view>

// What the view server decides about one HTTP request before it touches
// anything: who may ask (cookie, Host, Origin, and for the API the session
// secret) and which file of the page folder a path names. Nothing here reads
// files or sockets.

// The request header that carries the session secret: only the page that
// redeemed the token holds it (a cookie of 127.0.0.1 reaches every port).
inline constexpr char kSessionHeader[] = "X-QE-Session";

struct ViewRequest {
  std::string method;
  std::string target;  // path and query, as received
  std::string host;
  std::optional<std::string> origin;
  std::string cookie;                  // the Cookie header, empty when absent
  std::optional<std::string> session;  // the kSessionHeader field
};

enum class ViewRoute {
  kRefused,  // foreign Host or Origin, no Origin on an API POST, no valid session cookie, or
             // an API request without the session secret
  kBadPath,  // a path outside the page folder or with escapes
  kNotFound,
  kMethodNotAllowed,
  kOpen,        // GET /open?token=...: token exchange
  kOpenForm,    // POST /open with "token=..." as its body: the start page's exchange
  kShell,       // GET /
  kStaticFile,  // GET of a file of the page folder
  kEvents,      // GET /api/events (server-sent events)
  kClick,       // POST /api/click
  kState,       // POST /api/state
  kClose,       // POST /api/close (a panel's close box)
  kPrinted,     // POST /api/printed
};

struct ViewRouteResult {
  ViewRoute route = ViewRoute::kNotFound;
  std::string file;            // kStaticFile: path relative to the page folder, '/' separated
  std::string token;           // kOpen: the token offered (kOpenForm: see OpenFormToken)
  bool authenticated = false;  // the request showed the session cookie to our Host and Origin
};

// The session's cookie and secret, fixed for the life of the server.
struct ViewSession {
  unsigned short port = 0;
  std::string cookie_value;
  std::string secret;  // handed to the page that redeems a token, never with the cookie alone
  std::string CookieName() const;
};

ViewRouteResult RouteViewRequest(const ViewRequest& request, const ViewSession& session);
// The routes whose request body is read: the POSTs of the API and kOpenForm.
bool RouteTakesBody(ViewRoute route);
// The token of a kOpenForm body ("token=" and the token); empty when there is none.
std::string OpenFormToken(std::string_view body);

// Each check on its own, for the router and its tests.
bool IsOwnHost(std::string_view host, unsigned short port);
bool IsOwnOrigin(const std::optional<std::string>& origin, unsigned short port);
bool HasSessionCookie(std::string_view cookie_header, std::string_view name,
                      std::string_view value);
bool HasSessionSecret(const std::optional<std::string>& header, std::string_view secret);
// A path of the page folder: segments of letters, digits, '-', '_' and '.',
// none empty, starting with '.', ending with '.' or naming a device.
std::optional<std::string> PageFolderPath(std::string_view path);
std::string_view ContentTypeFor(std::string_view file);

// Compares without an early exit, for secrets.
bool SecretsEqual(std::string_view a, std::string_view b);
