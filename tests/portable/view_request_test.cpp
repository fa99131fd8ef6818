/*
 * Checks how a request to the local view server is judged before it is served. RouteViewRequest
 * looks at host, origin, cookie and, for the API, the session secret, and returns a route together
 * with an authenticated flag; the helpers behind those checks are also tested alone. Most tests
 * start from Request, which passes the checks for a GET, and spoil one part at a time, so that a
 * refusal can be traced to that part. The token exchange under /open is the one way in without a
 * cookie.
 */
#include "htmlview/view_request.h"

#include <gtest/gtest.h>

namespace {

constexpr unsigned short kPort = 51234;

// Cookie value and secret differ, so a check that mixed them up would fail.
ViewSession Session() {
  ViewSession session;
  session.port = kPort;
  session.cookie_value = "0123456789abcdef0123456789abcdef";
  session.secret = "fedcba9876543210fedcba9876543210";
  return session;
}

// Host, cookie and secret match Session(), while the origin is left unset: a GET passes like this,
// but a POST has to set one.
ViewRequest Request(std::string method, std::string target) {
  ViewRequest request;
  request.method = std::move(method);
  request.target = std::move(target);
  request.host = "127.0.0.1:51234";
  // The cookie's name ends in the port, and another cookie stands before it, so it has to be found
  // within the list.
  request.cookie = "other=1; qe_view_51234=0123456789abcdef0123456789abcdef";
  request.session = "fedcba9876543210fedcba9876543210";
  return request;
}

TEST(ViewRequestTest, HostMustBeTheLoopbackAddressOrLocalhostWithOurPort) {
  struct Case {
    const char* host;
    bool own;
  } cases[] = {
      {"127.0.0.1:51234", true},   {"localhost:51234", true},    {"LocalHost:51234", true},
      {"127.0.0.1:51235", false},  {"127.0.0.1", false},         {"evil.example:51234", false},
      {"127.0.0.2:51234", false},  {"[::1]:51234", false},       {"", false},
      {"localhost.:51234", false}, {"x.localhost:51234", false}, {"127.0.0.1:051234", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsOwnHost(c.host, kPort), c.own) << c.host;
}

TEST(ViewRequestTest, OriginMayBeAbsentOrMustBeOurOwn) {
  EXPECT_TRUE(IsOwnOrigin(std::nullopt, kPort));
  EXPECT_TRUE(IsOwnOrigin("http://127.0.0.1:51234", kPort));
  EXPECT_TRUE(IsOwnOrigin("http://localhost:51234", kPort));
  // An absent origin passes above, yet an empty one or the text null does not. The address
  // followed by .evil.example shows that matching only the beginning would not be enough.
  for (const char* foreign : {"null", "", "https://127.0.0.1:51234", "http://evil.example",
                              "http://127.0.0.1:51234.evil.example", "http://127.0.0.1:80"}) {
    EXPECT_FALSE(IsOwnOrigin(std::string(foreign), kPort)) << foreign;
  }
}

TEST(ViewRequestTest, SessionCookieMustMatchExactly) {
  EXPECT_TRUE(HasSessionCookie("a=b; qe=secret", "qe", "secret"));
  // One matching cookie is enough, even after a wrong one of the same name.
  EXPECT_TRUE(HasSessionCookie("qe=wrong; qe=secret", "qe", "secret"));
  EXPECT_FALSE(HasSessionCookie("qe=secre", "qe", "secret"));
  EXPECT_FALSE(HasSessionCookie("qe=secrets", "qe", "secret"));
  EXPECT_FALSE(HasSessionCookie("xqe=secret", "qe", "secret"));
  EXPECT_FALSE(HasSessionCookie("", "qe", "secret"));
  // An empty expected value matches nothing; otherwise a session without a cookie value would
  // accept an empty cookie.
  EXPECT_FALSE(HasSessionCookie("qe=", "qe", ""));
}

TEST(ViewRequestTest, OnlyPlainPathsOfThePageFolderAreFiles) {
  struct Case {
    const char* path;
    const char* file;  // null: refused
  } cases[] = {
      {"/Common/shell.js", "Common/shell.js"},
      {"/English/Plugins/res_Ok.html", "English/Plugins/res_Ok.html"},
      {"/Common/../../secret.txt", nullptr},
      {"/..", nullptr},
      {"/Common/%2e%2e/x", nullptr},
      {"/Common%2fshell.js", nullptr},
      {"/Common\\shell.js", nullptr},
      {"/C:/Windows/win.ini", nullptr},
      {"//server/share", nullptr},
      {"/Common//shell.js", nullptr},
      {"/Common/", nullptr},
      {"/.hidden", nullptr},
      {"/Common/shell.js.", nullptr},
      {"/Common/shell.js::$DATA", nullptr},
      {"/nul", nullptr},
      {"/Common/CON.txt", nullptr},
      {"/com1", nullptr},
      {"/Common/shell js", nullptr},
      {"relative.html", nullptr},
      {"", nullptr},
  };
  // Accepted paths lose their leading slash and become relative to the page folder. Percent signs
  // are refused rather than decoded, so %2e%2e cannot turn into a parent folder later. Windows
  // also gives special meaning to names such as nul, CON.txt and com1, to a trailing dot and to
  // ::$DATA, so these could open something other than the named file.
  for (const Case& c : cases) {
    std::optional<std::string> file = PageFolderPath(c.path);
    if (c.file) {
      EXPECT_EQ(file, std::string(c.file)) << c.path;
    } else {
      EXPECT_FALSE(file) << c.path;
    }
  }
}

TEST(ViewRequestTest, RoutesByMethodAndPathAfterTheChecks) {
  struct Case {
    const char* method;
    const char* target;
    ViewRoute route;
  } cases[] = {
      {"GET", "/", ViewRoute::kShell},
      {"GET", "/Common/shell.css?v=1", ViewRoute::kStaticFile},
      {"GET", "/api/events", ViewRoute::kEvents},
      {"POST", "/api/click", ViewRoute::kClick},
      {"POST", "/api/state", ViewRoute::kState},
      {"POST", "/api/close", ViewRoute::kClose},
      {"POST", "/api/printed", ViewRoute::kPrinted},
      {"GET", "/api/click", ViewRoute::kMethodNotAllowed},
      {"POST", "/Common/shell.js", ViewRoute::kMethodNotAllowed},
      {"GET", "/api/other", ViewRoute::kNotFound},
      {"GET", "/Common/../x", ViewRoute::kBadPath},
  };
  for (const Case& c : cases) {
    ViewRequest request = Request(c.method, c.target);
    // Without an origin a POST would be refused before its method and path were looked at.
    if (request.method == "POST") request.origin = "http://127.0.0.1:51234";
    ViewRouteResult result = RouteViewRequest(request, Session());
    EXPECT_EQ(result.route, c.route) << c.method << " " << c.target;
    // Even a bad path or a wrong method counts as authenticated, because the route is chosen only
    // after the checks have passed.
    EXPECT_TRUE(result.authenticated) << c.method << " " << c.target;
  }
  // The query is cut off before the path becomes a file name.
  EXPECT_EQ(RouteViewRequest(Request("GET", "/Common/shell.css?v=1"), Session()).file,
            "Common/shell.css");
}

TEST(ViewRequestTest, RefusesForeignHostOriginOrMissingCookie) {
  ViewRequest foreign_host = Request("GET", "/");
  foreign_host.host = "attacker.example:51234";
  ViewRequest foreign_origin = Request("POST", "/api/click");
  foreign_origin.origin = "http://attacker.example";
  ViewRequest no_cookie = Request("GET", "/Common/shell.js");
  no_cookie.cookie.clear();
  ViewRequest wrong_cookie = Request("GET", "/");
  wrong_cookie.cookie = "qe_view_51234=00000000000000000000000000000000";
  // A browser's POST always shows its origin: one without came from a plain client.
  ViewRequest post_without_origin = Request("POST", "/api/state");
  // Every request here has exactly one thing wrong and is otherwise valid, so each check has to
  // refuse by itself.
  for (const ViewRequest& request :
       {foreign_host, foreign_origin, no_cookie, wrong_cookie, post_without_origin}) {
    ViewRouteResult result = RouteViewRequest(request, Session());
    EXPECT_EQ(result.route, ViewRoute::kRefused) << request.target;
    EXPECT_FALSE(result.authenticated) << request.target;
  }
}

// The cookie reaches every server of 127.0.0.1 and a plain client writes any
// Origin: without the secret the API refuses the cookie's holder.
TEST(ViewRequestTest, TheApiRefusesTheCookiesHolderWithoutTheSecretWhateverItsOrigin) {
  const char* kApi[][2] = {{"GET", "/api/events"},
                           {"POST", "/api/click"},
                           {"POST", "/api/state"},
                           {"POST", "/api/close"},
                           {"POST", "/api/printed"}};
  // No secret, an empty one, one a character short, one a character long, and a wrong one of the
  // right length: a comparison of only the common beginning would let the third or fourth pass.
  const std::optional<std::string> kSecrets[] = {
      std::nullopt, "", "fedcba9876543210fedcba987654321", "fedcba9876543210fedcba98765432100",
      "00000000000000000000000000000000"};
  const std::optional<std::string> kOrigins[] = {std::nullopt, "http://127.0.0.1:51234",
                                                 "http://localhost:51234"};
  for (const auto& [method, target] : kApi) {
    for (const auto& secret : kSecrets) {
      for (const auto& origin : kOrigins) {
        // The right cookie stays in place, so only the secret can cause the refusal when the
        // origin is the program's own.
        ViewRequest request = Request(method, target);
        request.session = secret;
        request.origin = origin;
        ViewRouteResult result = RouteViewRequest(request, Session());
        EXPECT_EQ(result.route, ViewRoute::kRefused)
            << target << " " << secret.value_or("none") << " " << origin.value_or("none");
        EXPECT_FALSE(result.authenticated) << target;
      }
    }
  }
  // The pages and scripts need the cookie alone, and hold no secret.
  ViewRequest shell = Request("GET", "/");
  shell.session.reset();
  EXPECT_EQ(RouteViewRequest(shell, Session()).route, ViewRoute::kShell);
  // A session whose secret could not be made lets no one in.
  ViewSession without_secret = Session();
  without_secret.secret.clear();
  ViewRequest events = Request("GET", "/api/events");
  // Both sides are empty and would compare equal, so an empty session secret has to be refused as
  // such.
  events.session = "";
  EXPECT_EQ(RouteViewRequest(events, without_secret).route, ViewRoute::kRefused);
}

// No spelling of a path or method reaches the API without the secret: what
// is not refused is only a file name of the page folder, or no route at all.
TEST(ViewRequestTest, NoSpellingOfAnApiPathGoesAroundTheSecret) {
  const char* kMethods[] = {"GET", "POST", "HEAD", "OPTIONS", "PUT", "DELETE", "get"};
  const char* kTargets[] = {"/api/click",   "/api/../api/click",
                            "/API/click",   "/Api/events",
                            "//api/click",  "/api//click",
                            "/api/click/",  "/api/click?x=1",
                            "/api/events?", "/%61pi/click",
                            "/./api/click", "http://127.0.0.1:51234/api/click",
                            "/api/click#x", "*",
                            "/api",         "/api/"};
  for (const char* method : kMethods) {
    for (const char* target : kTargets) {
      ViewRequest request = Request(method, target);
      // Cookie, host and origin are all valid, which leaves the missing secret as the only
      // barrier. The exact path /api/click is in the list as well, next to its variants.
      request.session.reset();
      request.origin = "http://127.0.0.1:51234";
      const ViewRoute route = RouteViewRequest(request, Session()).route;
      const bool api = route == ViewRoute::kEvents || route == ViewRoute::kClick ||
                       route == ViewRoute::kState || route == ViewRoute::kClose ||
                       route == ViewRoute::kPrinted;
      // Any other outcome is accepted, be it a refusal, a file, a bad path or not found.
      EXPECT_FALSE(api) << method << " " << target;
    }
  }
}

TEST(ViewRequestTest, TokenExchangeNeedsNoCookieButOurHost) {
  ViewRequest open = Request("GET", "/open?token=abc123");
  // The browser has no cookie yet when it first arrives with its token. The route only passes the
  // token on, and the request does not count as authenticated.
  open.cookie.clear();
  ViewRouteResult result = RouteViewRequest(open, Session());
  EXPECT_EQ(result.route, ViewRoute::kOpen);
  EXPECT_EQ(result.token, "abc123");
  EXPECT_FALSE(result.authenticated);
  open.host = "evil.example:51234";
  EXPECT_EQ(RouteViewRequest(open, Session()).route, ViewRoute::kRefused);
  // Without a token the request is refused, even though this one carries a valid cookie.
  EXPECT_EQ(RouteViewRequest(Request("GET", "/open?x=1"), Session()).route, ViewRoute::kRefused);
}

TEST(ViewRequestTest, TheStartPagesFormMayComeFromTheNullOriginAndNothingElse) {
  struct Case {
    const char* method;
    const char* target;
    bool cookie;
    ViewRoute route;
  } cases[] = {
      {"POST", "/open", false, ViewRoute::kOpenForm},
      {"POST", "/open", true, ViewRoute::kOpenForm},
      {"GET", "/open?token=abc123", false, ViewRoute::kRefused},
      {"GET", "/", true, ViewRoute::kRefused},
      {"GET", "/api/events", true, ViewRoute::kRefused},
      {"POST", "/api/click", true, ViewRoute::kRefused},
      {"GET", "/Common/shell.js", true, ViewRoute::kRefused},
  };
  for (const Case& c : cases) {
    ViewRequest request = Request(c.method, c.target);
    if (!c.cookie) request.cookie.clear();
    // This is the literal text null, which browsers send for pages without an origin of their own,
    // and not an absent header. Only the POST to /open accepts it, with or without the cookie.
    request.origin = "null";
    ViewRouteResult result = RouteViewRequest(request, Session());
    EXPECT_EQ(result.route, c.route) << c.method << " " << c.target;
    EXPECT_FALSE(result.authenticated) << c.method << " " << c.target;
  }
  ViewRequest form = Request("POST", "/open");
  // The exception covers the null origin alone: other foreign origins, an empty one included, are
  // refused for the form too.
  for (const char* origin : {"http://attacker.example", "", "file://"}) {
    form.origin = origin;
    EXPECT_EQ(RouteViewRequest(form, Session()).route, ViewRoute::kRefused) << origin;
  }
  form.origin = "http://127.0.0.1:51234";
  EXPECT_EQ(RouteViewRequest(form, Session()).route, ViewRoute::kOpenForm);
  form.host = "evil.example:51234";
  // The null origin does not lift the host check.
  form.origin = "null";
  EXPECT_EQ(RouteViewRequest(form, Session()).route, ViewRoute::kRefused);
}

TEST(ViewRequestTest, TheFormsTokenIsItsWholeBody) {
  struct Case {
    const char* body;
    const char* token;
  } cases[] = {
      {"token=0123abcdef", "0123abcdef"},
      {"token=", ""},
      {"", ""},
      {"token=01&token=02", ""},
      {"x=1&token=01", ""},
      {"token=01%20", ""},
      {"TOKEN=01", ""},
  };
  // An empty result means no usable token. The body must be the lowercase name, the equals sign
  // and the token, with nothing before or after; a second field or a percent escape voids it, as
  // nothing is decoded.
  for (const Case& c : cases) EXPECT_EQ(OpenFormToken(c.body), c.token) << c.body;
}

TEST(ViewRequestTest, OnlyThePostsOfTheApiAndTheTokenFormHaveABodyToRead) {
  // These are the routes reached by POST; the ones below are answered without reading a body.
  for (ViewRoute route : {ViewRoute::kClick, ViewRoute::kState, ViewRoute::kClose,
                          ViewRoute::kPrinted, ViewRoute::kOpenForm}) {
    EXPECT_TRUE(RouteTakesBody(route));
  }
  for (ViewRoute route : {ViewRoute::kRefused, ViewRoute::kOpen, ViewRoute::kShell,
                          ViewRoute::kStaticFile, ViewRoute::kEvents, ViewRoute::kBadPath}) {
    EXPECT_FALSE(RouteTakesBody(route));
  }
}

TEST(ViewRequestTest, ContentTypesByExtension) {
  EXPECT_EQ(ContentTypeFor("Common/shell.js"), "text/javascript; charset=utf-8");
  // The extension is matched without regard to case, and an unknown one falls back to plain bytes.
  EXPECT_EQ(ContentTypeFor("a/B.HTML"), "text/html; charset=utf-8");
  EXPECT_EQ(ContentTypeFor("a/logo.png"), "image/png");
  EXPECT_EQ(ContentTypeFor("a/data.bin"), "application/octet-stream");
}

// A secret is compared to its last character: one that differs only there
// is another, and the event stream refuses it.
TEST(ViewRequestTest, ASecretThatDiffersOnlyInItsLastCharacterIsRefused) {
  const std::string secret = Session().secret;
  std::string other = secret;
  // Picks a digit that differs from the present one whatever the secret ends in, and keeps the
  // length the same.
  other.back() = other.back() == '0' ? '1' : '0';
  EXPECT_TRUE(SecretsEqual(secret, secret));
  EXPECT_FALSE(SecretsEqual(secret, other));
  ViewRequest stream = Request("GET", "/api/events");
  stream.session = other;
  EXPECT_EQ(RouteViewRequest(stream, Session()).route, ViewRoute::kRefused);
  // The same request passes once the secret is right, so the refusal above came from that one
  // character.
  stream.session = secret;
  EXPECT_EQ(RouteViewRequest(stream, Session()).route, ViewRoute::kEvents);
}

}  // namespace
