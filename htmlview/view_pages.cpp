/*
 * Builds, as plain strings, the address and the HTML pages that take a browser from a one-time
 * token to the shell. The start page posts the token to /open; the page returned for it stores the
 * session secret and goes to /, while a refused token gets a notice instead. Values are inserted
 * without escaping, so callers must pass tokens, secrets and nonces free of quotes and markup.
 */
#include "htmlview/view_pages.h"

namespace {

std::string Origin(unsigned short port) { return "http://127.0.0.1:" + std::to_string(port); }

// The start page's only script and its hash for the page's own policy.
constexpr std::string_view kSubmitScript = "document.forms[0].submit();";
// The browser runs the script only if the SHA-256 of its exact text matches this value, so a
// change to kSubmitScript, even of one space, needs a new hash.
constexpr std::string_view kSubmitScriptHash =
    "sha256-8lDeP0UDwCO6/RhblgeH/ctdBzjVpJxrXizsnIk3cEQ=";

constexpr std::string_view kNoticeStyle =
    "body{margin:0;min-height:100vh;display:flex;align-items:center;justify-content:center;"
    "background:#3a6ea5;font:15px Tahoma,Verdana,Segoe UI,sans-serif;color:#000}"
    "main{max-width:32em;margin:16px;padding:20px 24px;background:#ece9d8;"
    "border:1px solid #0a246a;box-shadow:0 4px 16px rgba(0,0,0,.35)}"
    "h1{margin:0 0 10px;font-size:17px}p{margin:0;line-height:1.45}";

// Heading and text go into the markup as they are. The inline style takes effect because the
// server's usual policy allows 'unsafe-inline' for styles.
std::string Notice(std::string_view heading, std::string_view text) {
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width\">\n"
      "<title>Quentor Erase</title>\n<style>";
  page += kNoticeStyle;
  page += "</style>\n</head>\n<body><main><h1>";
  page += heading;
  page += "</h1><p>";
  page += text;
  page += "</p></main></body>\n</html>\n";
  return page;
}

}  // namespace

std::string ViewOpenAddress(unsigned short port, std::string_view token) {
  return Origin(port) + "/open?token=" + std::string(token);
}

std::string ViewStartPage(unsigned short port, std::string_view token) {
  const std::string origin = Origin(port);
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; script-src '";
  page += kSubmitScriptHash;
  // The policy and the form's action are built from the same origin; if they differed, by port for
  // instance, the browser would block the post.
  page += "'; form-action " + origin + "\">\n";
  page +=
      "<meta name=\"referrer\" content=\"no-referrer\">\n<title>Quentor Erase</title>\n</head>\n"
      "<body>\n<form method=\"post\" action=\"" +
      origin + "/open\"><input type=\"hidden\" name=\"token\" value=\"";
  page += token;
  // Where scripts are off, the button lets the user send the form by hand.
  page += "\"><noscript><button>Open Quentor Erase</button></noscript></form>\n<script>";
  page += kSubmitScript;
  page += "</script>\n</body>\n</html>\n";
  return page;
}

std::string ViewEnterPage(std::string_view secret, std::string_view nonce) {
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<title>Quentor Erase</title>\n<script nonce=\"";
  page += nonce;
  page += "\">sessionStorage.setItem('qe-session', '";
  page += secret;
  // The secret is stored before the page leaves, and replace() keeps this page out of the tab's
  // history, so Back does not return to a spent token.
  page += "');location.replace('/');</script>\n</head>\n<body></body>\n</html>\n";
  return page;
}

// The nonce must be the one given to ViewEnterPage for the same response, or the browser does not
// run the script.
std::string ViewEnterPagePolicy(std::string_view nonce) {
  return "default-src 'none'; script-src 'nonce-" + std::string(nonce) +
         "'; form-action 'none'; base-uri 'none'; frame-ancestors 'none'";
}

std::string ViewLinkRefusedPage(LinkRefusal refusal) {
  if (refusal == LinkRefusal::kUsed) {
    return Notice("Quentor Erase is already open in another tab or window",
                  "This link opens the window of Quentor Erase only once. Go on in the tab where "
                  "it is open; if there is none, start Quentor Erase again to open a new one.");
  }
  return Notice("This link is no longer valid",
                "A link to the window of Quentor Erase works once, and only for a few minutes. "
                "Start Quentor Erase again to open its window.");
}
