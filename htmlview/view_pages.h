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

// The answer to a token posted from the start page, beside the session
// cookie. It moves on to the shell by a navigation of the view's own origin:
// the strict cookie is not sent on a redirect that a local file started.
std::string ViewEnterPage();

enum class LinkRefusal {
  kUsed,     // the token was redeemed before
  kUnknown,  // never made, or expired
};
std::string ViewLinkRefusedPage(LinkRefusal refusal);
