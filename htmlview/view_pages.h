#pragma once

#include <string>
#include <string_view>

// The pages of the view's opening, for a browser that holds no session
// cookie yet. The token is the server's: hexadecimal digits only.

// The address that redeems the token by GET: for a user to type or paste.
std::string ViewOpenAddress(unsigned short port, std::string_view token);

// A page for a local file that posts the token to the server at once: the
// browser is handed the file's name, so no secret stands on its command line.
std::string ViewStartPage(unsigned short port, std::string_view token);

// The answer to a redeemed token, beside the session cookie. It keeps the
// session secret in the tab's session storage, which the browser keeps apart
// by origin, port included, where the shell reads it; then it moves on to the
// shell by a navigation of the view's own origin: the strict cookie is not
// sent on a redirect that a local file started. Secret and nonce are
// hexadecimal; the page's one script runs by the nonce of its policy.
std::string ViewEnterPage(std::string_view secret, std::string_view nonce);
std::string ViewEnterPagePolicy(std::string_view nonce);

enum class LinkRefusal {
  kUsed,     // the token was redeemed before
  kUnknown,  // never made, or expired
};
std::string ViewLinkRefusedPage(LinkRefusal refusal);
